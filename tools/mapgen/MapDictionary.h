#pragma once

#include <cstdint>

class CDictionaryBuffer;

namespace mapgen {

enum class Gender { Masculine, Feminine, Neuter };

// A dictionary entry in its four forms: full and short, and the English
// counterparts of both.
struct WordForms {
    const char* full;
    const char* shortForm;
    const char* english;
    const char* englishShort;
};

// The kind words a name can carry.
enum class Kind : uint8_t {
    Street,
    Avenue,
    Lane,
    Square,
    Boulevard,
    Highway,
    Embankment,
    Passage,
    Alley,
    Line,
    River,
    Lake,
    Pond,
    Park,
    PublicGarden,
    Garden,
    Forest,
    Grove,
    RailwayStation,
    Platform,
    School,
    Hospital,
    Church,
    Cathedral,
    Museum,
    Theatre,
    PostOffice,
    Pharmacy,
    Shop,
    Supermarket,
    Cafe,
    Restaurant,
    Bakery,
    Bank,
    Count
};

// Words that lead a name, such as "Большая" in "Большая Садовая".
enum class Prefix : uint8_t { Big, Little, New, Old, Upper, Lower, Count };

// The map's dictionary as the generator fills it: the kind words, the
// leading words in each gender, and the layer names added later.
class MapDictionary {
public:
    explicit MapDictionary(CDictionaryBuffer& dictionary);

    uint8_t KindIndex(Kind kind) const;
    static Gender KindGender(Kind kind);
    uint8_t PrefixIndex(Prefix prefix, Gender gender) const;
    // Stores a word in all four forms under the next free index.
    uint8_t AddWord(const WordForms& forms);

private:
    CDictionaryBuffer& m_dictionary;
    uint8_t m_nextIndex = 1;
    uint8_t m_kindIndex[static_cast<int>(Kind::Count)] = {};
    uint8_t m_prefixIndex[static_cast<int>(Prefix::Count)][3] = {};
};

}  // namespace mapgen
