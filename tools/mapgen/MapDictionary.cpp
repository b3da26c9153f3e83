/*
 * Fills the map's dictionary and hands out the one-byte indices by which names refer to its words.
 * The constructor enters the words for every Kind and then each Prefix in three genders,
 * remembering their indices, so it has to run before anything is named with them. Other words,
 * such as layer names, are added later through AddWord and take the indices that follow.
 */
#include "tools/mapgen/MapDictionary.h"

#include <iterator>
#include <stdexcept>

#include "mapdata/DictionaryBuffer.h"
#include "platform/Cp1251.h"

namespace mapgen {
namespace {

// Keeps a word's texts together with its grammatical gender, which decides the form of the
// adjective or prefix beside it.
struct KindWord {
    WordForms forms;
    Gender gender;
};

using enum Gender;

// In the order of Kind.
const KindWord kKindWords[] = {
    {{"улица"_cp1251, "ул."_cp1251, "street", "st."}, Feminine},
    {{"проспект"_cp1251, "пр-т"_cp1251, "avenue", "ave."}, Masculine},
    {{"переулок"_cp1251, "пер."_cp1251, "lane", "ln."}, Masculine},
    {{"площадь"_cp1251, "пл."_cp1251, "square", "sq."}, Feminine},
    {{"бульвар"_cp1251, "б-р"_cp1251, "boulevard", "blvd."}, Masculine},
    {{"шоссе"_cp1251, "ш."_cp1251, "highway", "hwy."}, Neuter},
    {{"набережная"_cp1251, "наб."_cp1251, "embankment", "emb."}, Feminine},
    {{"проезд"_cp1251, "пр."_cp1251, "passage", "pass."}, Masculine},
    {{"аллея"_cp1251, "ал."_cp1251, "alley", "al."}, Feminine},
    {{"линия"_cp1251, "лин."_cp1251, "line", "ln."}, Feminine},
    {{"река"_cp1251, "р."_cp1251, "river", "r."}, Feminine},
    {{"озеро"_cp1251, "оз."_cp1251, "lake", "l."}, Neuter},
    {{"пруд"_cp1251, "пр."_cp1251, "pond", "pd."}, Masculine},
    {{"парк"_cp1251, "парк"_cp1251, "park", "pk."}, Masculine},
    {{"сквер"_cp1251, "скв."_cp1251, "public garden", "gdn."}, Masculine},
    {{"сад"_cp1251, "сад"_cp1251, "garden", "gdn."}, Masculine},
    {{"лес"_cp1251, "лес"_cp1251, "forest", "for."}, Masculine},
    {{"роща"_cp1251, "роща"_cp1251, "grove", "gr."}, Feminine},
    {{"вокзал"_cp1251, "вкз."_cp1251, "railway station", "sta."}, Masculine},
    {{"платформа"_cp1251, "пл."_cp1251, "platform", "pl."}, Feminine},
    {{"школа"_cp1251, "шк."_cp1251, "school", "sch."}, Feminine},
    {{"больница"_cp1251, "больн."_cp1251, "hospital", "hosp."}, Feminine},
    {{"церковь"_cp1251, "ц."_cp1251, "church", "ch."}, Feminine},
    {{"собор"_cp1251, "соб."_cp1251, "cathedral", "cath."}, Masculine},
    {{"музей"_cp1251, "муз."_cp1251, "museum", "mus."}, Masculine},
    {{"театр"_cp1251, "теа."_cp1251, "theatre", "th."}, Masculine},
    {{"почтовое отделение"_cp1251, "п/о"_cp1251, "post office", "p.o."}, Neuter},
    {{"аптека"_cp1251, "апт."_cp1251, "pharmacy", "ph."}, Feminine},
    {{"магазин"_cp1251, "маг."_cp1251, "shop", "sh."}, Masculine},
    {{"супермаркет"_cp1251, "с/м"_cp1251, "supermarket", "smkt."}, Masculine},
    {{"кафе"_cp1251, "кафе"_cp1251, "cafe", "cafe"}, Neuter},
    {{"ресторан"_cp1251, "рест."_cp1251, "restaurant", "rest."}, Masculine},
    {{"пекарня"_cp1251, "пек."_cp1251, "bakery", "bak."}, Feminine},
    {{"банк"_cp1251, "банк"_cp1251, "bank", "bank"}, Masculine},
};
// Catches a Kind added without a word, or the reverse. It checks the number only: two swapped rows
// would still compile and give the wrong words.
static_assert(std::size(kKindWords) == static_cast<std::size_t>(Kind::Count));

// Each leading word in the masculine, feminine and neuter gender.
const WordForms kPrefixWords[][3] = {
    {{"Большой"_cp1251, "Б."_cp1251, "Big", "B."},
     {"Большая"_cp1251, "Б."_cp1251, "Big", "B."},
     {"Большое"_cp1251, "Б."_cp1251, "Big", "B."}},
    {{"Малый"_cp1251, "М."_cp1251, "Little", "L."},
     {"Малая"_cp1251, "М."_cp1251, "Little", "L."},
     {"Малое"_cp1251, "М."_cp1251, "Little", "L."}},
    {{"Новый"_cp1251, "Н."_cp1251, "New", "N."},
     {"Новая"_cp1251, "Н."_cp1251, "New", "N."},
     {"Новое"_cp1251, "Н."_cp1251, "New", "N."}},
    {{"Старый"_cp1251, "Ст."_cp1251, "Old", "O."},
     {"Старая"_cp1251, "Ст."_cp1251, "Old", "O."},
     {"Старое"_cp1251, "Ст."_cp1251, "Old", "O."}},
    {{"Верхний"_cp1251, "Верх."_cp1251, "Upper", "Up."},
     {"Верхняя"_cp1251, "Верх."_cp1251, "Upper", "Up."},
     {"Верхнее"_cp1251, "Верх."_cp1251, "Upper", "Up."}},
    {{"Нижний"_cp1251, "Ниж."_cp1251, "Lower", "Lo."},
     {"Нижняя"_cp1251, "Ниж."_cp1251, "Lower", "Lo."},
     {"Нижнее"_cp1251, "Ниж."_cp1251, "Lower", "Lo."}},
};
// The same check for the prefixes; within a row the order has to match the values of Gender, which
// index it.
static_assert(std::size(kPrefixWords) == static_cast<std::size_t>(Prefix::Count));

}  // namespace

// These words take 34 indices for the kinds and 18 for six prefixes in three genders, 52 in all,
// out of the range that layer names and other words share.
MapDictionary::MapDictionary(CDictionaryBuffer& dictionary) : m_dictionary(dictionary) {
    for (int kind = 0; kind < static_cast<int>(Kind::Count); ++kind) {
        m_kindIndex[kind] = AddWord(kKindWords[kind].forms);
    }
    for (int prefix = 0; prefix < static_cast<int>(Prefix::Count); ++prefix) {
        for (int gender = 0; gender < 3; ++gender) {
            // Each gender has its own index even where the English texts are equal, because the
            // full Russian forms differ.
            m_prefixIndex[prefix][gender] = AddWord(kPrefixWords[prefix][gender]);
        }
    }
}

// Kind::Count is not a valid argument here or in KindGender; it would read past the end of the
// table.
uint8_t MapDictionary::KindIndex(Kind kind) const {
    return m_kindIndex[static_cast<int>(kind)];
}

// Reads the constant table and no member, so the answer does not depend on what the dictionary
// holds.
Gender MapDictionary::KindGender(Kind kind) {
    return kKindWords[static_cast<int>(kind)].gender;
}

// The gender should be that of the word the prefix goes with: улица is Feminine, so the first
// prefix gives the entry Большая and not Большой.
uint8_t MapDictionary::PrefixIndex(Prefix prefix, Gender gender) const {
    return m_prefixIndex[static_cast<int>(prefix)][static_cast<int>(gender)];
}

// Enters one word in all its forms under the next free index. Equal words are not looked up, so
// adding one twice uses two indices; a caller that needs a word again should keep the index
// returned.
uint8_t MapDictionary::AddWord(const WordForms& forms) {
    // Tested before anything is written, so a full dictionary is left as it was.
    if (m_nextIndex > DictRec::kLastIndex) {
        throw std::length_error("the map dictionary is full");
    }
    uint8_t index = m_nextIndex++;
    // The position in this array is the form number stored with the text: 0 full, 1 short, 2
    // English, 3 English short.
    const char* texts[] = {forms.full, forms.shortForm, forms.english, forms.englishShort};
    for (uint8_t form = 0; form < DictRec::kFormCount; ++form) {
        // The index has already been advanced here, so a failure leaves it used, perhaps with some
        // of its forms entered.
        if (m_dictionary.SetText(texts[form], index, form) == CDictionaryBuffer::kNoEntry) {
            throw std::length_error("the map dictionary cannot grow");
        }
    }
    return index;
}

}  // namespace mapgen
