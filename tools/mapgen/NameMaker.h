#pragma once

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>

#include "tools/mapgen/MapDictionary.h"
#include "tools/mapgen/MapRandom.h"
#include "tools/mapgen/RussianWords.h"

namespace mapgen {

// Makes the texts of names (code page 1251, leading words as dictionary
// escapes), each unique among the names of its kind.
class NameMaker {
public:
    NameMaker(const MapDictionary& dictionary, MapRandom random);

    // A street of the kind: Пушкина, Садовая, Большая Садовая, 2-я Садовая ...
    std::string Street(Kind kind);
    // An adjective from the list agreeing with the kind word: Никольская (церковь).
    std::string Adjectival(Kind kind, std::span<const Adjective> adjectives);
    // A shop, cafe, pharmacy or bank: «Ромашка», «Золотой ключик», «Ромашка» № 2.
    std::string Brand(Kind kind);
    // "№ 12" and the like, counting up per kind.
    std::string Numbered(Kind kind);
    std::string River();

private:
    // Draws candidates until one is new for the kind; after many clashes it
    // numbers the last candidate (" 2", " 3", ...) until it is new.
    std::string Unique(Kind kind, const std::function<std::string()>& candidate);
    std::string StreetCandidate(Gender gender);
    std::string Quoted(const std::string& text) const;

    const MapDictionary& m_dictionary;
    MapRandom m_random;
    std::set<std::string> m_used[static_cast<int>(Kind::Count)];
    std::map<std::string, int> m_brandBranches;
    int m_numbers[static_cast<int>(Kind::Count)] = {};
    int m_nextRiver = 0;
};

}  // namespace mapgen
