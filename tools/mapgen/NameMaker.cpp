/*
 * Builds name texts from word lists, random draws and running counters. Streets, adjectival names
 * and brands pass through one routine that keeps a set of used texts for each kind, so the same
 * text may still appear under two different kinds. Numbered names and rivers bypass that set and
 * rely on counters alone. All draws come from one generator, so the order in which names are
 * requested affects the texts that follow.
 */
#include "tools/mapgen/NameMaker.h"

#include "mapdata/NameBuffer.h"
#include "platform/Cp1251.h"

namespace mapgen {
namespace {

constexpr int kTriesBeforeNumbering = 60;

template <typename T>
const T& Pick(std::span<const T> items, MapRandom& random) {
    return items[static_cast<std::size_t>(random.Int(0, static_cast<int32_t>(items.size()) - 1))];
}

}  // namespace

NameMaker::NameMaker(const MapDictionary& dictionary, MapRandom random)
    : m_dictionary(dictionary), m_random(random) {}

std::string NameMaker::Unique(Kind kind, const std::function<std::string()>& candidate) {
    std::set<std::string>& used = m_used[static_cast<int>(kind)];
    std::string text;
    for (int attempt = 0; attempt < kTriesBeforeNumbering; ++attempt) {
        text = candidate();
        if (used.insert(text).second) {
            return text;
        }
    }
    // Reached when every try clashed, for instance because a short word list is used up. If the
    // last candidate was "Садовая", this tries "Садовая 2", then "Садовая 3", and so on, and ends
    // because the used set is finite.
    for (int number = 2;; ++number) {
        std::string numbered = text + " " + std::to_string(number);
        if (used.insert(numbered).second) {
            return numbered;
        }
    }
}

std::string NameMaker::StreetCandidate(Gender gender) {
    if (m_random.Chance(0.4)) {
        return Pick(GenitiveNames(), m_random);
    }
    std::string adjective = Agree(Pick(StreetAdjectives(), m_random), gender);
    // One draw splits the adjectives: below 0.2 a leading word, from 0.2 to 0.35 an ordinal,
    // otherwise the plain adjective. Counting the 40% of genitive names above, the overall shares
    // are 12%, 9% and 39%.
    double lead = m_random.Unit();
    if (lead < 0.2) {
        auto prefix = static_cast<Prefix>(m_random.Int(0, static_cast<int32_t>(Prefix::Count) - 1));
        // The array is read as a C string, so it needs the closing 0, and the dictionary index in
        // it must not be 0 or the text would end right after the escape byte.
        char escape[] = {NameRec::kEscape,
                         static_cast<char>(m_dictionary.PrefixIndex(prefix, gender)), ' ', 0};
        return escape + adjective;
    }
    if (lead < 0.35) {
        return Ordinal(m_random.Int(1, 9), gender) + " " + adjective;
    }
    return adjective;
}

std::string NameMaker::Street(Kind kind) {
    if (kind == Kind::Line) {
        return Numbered(kind);
    }
    return Unique(kind, [&] { return StreetCandidate(MapDictionary::KindGender(kind)); });
}

std::string NameMaker::Adjectival(Kind kind, std::span<const Adjective> adjectives) {
    return Unique(
        kind, [&] { return Agree(Pick(adjectives, m_random), MapDictionary::KindGender(kind)); });
}

std::string NameMaker::Quoted(const std::string& text) const {
    return "«"_cp1251 + text + "»"_cp1251;
}

std::string NameMaker::Brand(Kind kind) {
    std::string brand;
    if (m_random.Chance(0.45)) {
        brand = Quoted(Pick(BrandWords(), m_random));
    } else {
        const Noun& noun = Pick(BrandNouns(), m_random);
        std::string adjective = Agree(Pick(StreetAdjectives(), m_random), noun.gender);
        brand = Quoted(adjective + " " + noun.word);
    }
    // The key joins the kind's number with the brand, so a cafe and a shop of the same name count
    // their branches separately.
    int& branches = m_brandBranches[std::to_string(static_cast<int>(kind)) + brand];
    ++branches;
    std::string text = branches == 1 ? brand : brand + " № "_cp1251 + std::to_string(branches);
    // The candidate is the same on each try, so a clash here goes straight through the tries to
    // the numbered form.
    return Unique(kind, [&] { return text; });
}

std::string NameMaker::Numbered(Kind kind) {
    int& number = m_numbers[static_cast<int>(kind)];
    ++number;
    if (kind == Kind::Line) {
        return Ordinal(number, Gender::Feminine);
    }
    return "№ "_cp1251 + std::to_string(number);
}

std::string NameMaker::River() {
    std::span<const char* const> rivers = RiverNames();
    // Wraps round, so names repeat in list order once there are more rivers than names.
    return rivers[static_cast<std::size_t>(m_nextRiver++) % rivers.size()];
}

}  // namespace mapgen
