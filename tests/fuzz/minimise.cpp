// tests/fuzz/minimise.cpp
// The complement form of delta debugging: with the list cut into n
// pieces, try the list without each piece in turn; a success keeps the
// smaller list and goes on with n - 1 pieces, a round without one
// doubles n, and n reaching the list's length means no single unit can
// go.
#include "tests/fuzz/minimise.h"

#include <algorithm>

namespace {

bool Printable(char c)
{
    return c >= 32 && c < 127;
}

struct Search {
    const StillFails& fails;
    int most_runs;
    int runs = 0;

    bool Try(const std::vector<Unit>& candidate)
    {
        if (runs >= most_runs)
            return false;
        runs++;
        return fails(candidate);
    }

    bool Spent() const { return runs >= most_runs; }
};

void RemovePieces(std::vector<Unit>& units, Search& search)
{
    size_t pieces = 2;
    while (units.size() >= 2 && !search.Spent()) {
        size_t size = units.size();
        size_t piece = (size + pieces - 1) / pieces;
        bool reduced = false;
        for (size_t start = 0; start < size && !search.Spent(); start += piece) {
            std::vector<Unit> candidate(units.begin(), units.begin() + long(start));
            candidate.insert(candidate.end(), units.begin() + long(std::min(size, start + piece)), units.end());
            if (search.Try(candidate)) {
                units = candidate;
                pieces = std::max<size_t>(pieces - 1, 2);
                reduced = true;
                break;
            }
        }
        if (reduced)
            continue;
        if (pieces >= size)
            break;
        pieces = std::min(size, pieces * 2);
    }
}

// Printable runs inside a unit, cut to their first character.  A run
// right after ESC or C-U is left alone: its digits are a count, or its
// first character a command, and shortening it could leave the count
// reading into the next unit.  The first character of a run stays, so
// the key a prefix or C-Q reads is never taken away.
void ShortenTexts(std::vector<Unit>& units, Search& search)
{
    for (size_t i = 0; i < units.size() && !search.Spent(); i++) {
        if (units[i].kind != UnitKeys)
            continue;
        for (size_t at = 0; at < units[i].keys.size() && !search.Spent(); at++) {
            const std::string& keys = units[i].keys;
            if (!Printable(keys[at]) || (at > 0 && Printable(keys[at - 1])))
                continue;
            if (at > 0 && (keys[at - 1] == '\x1b' || keys[at - 1] == '\x15'))
                continue;
            size_t end = at;
            while (end < keys.size() && Printable(keys[end]))
                end++;
            if (end - at < 2)
                continue;
            std::vector<Unit> candidate = units;
            candidate[i].keys.erase(at + 1, end - at - 1);
            if (search.Try(candidate))
                units = candidate;
        }
    }
}

}  // namespace

Minimised Minimise(const std::vector<Unit>& units, const StillFails& fails, int most_runs)
{
    Search search{fails, most_runs};
    Minimised result{units, 0};
    RemovePieces(result.units, search);
    ShortenTexts(result.units, search);
    result.runs = search.runs;
    return result;
}
