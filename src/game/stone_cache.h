#pragma once

#include "foundation/object_list.h"
#include "game/pente_board.h"

#include <cstdlib>
#include <functional>
#include <utility>

namespace corvid {

// One rendered stone picture and how often it was asked for.
template <typename Picture>
struct TStoneInfo {
    TRgb Colour;
    int Usage;
    Picture Bitmap;
};

// Rendering a shaded stone is slow, so pictures are kept per colour: a request takes the
// entry of exactly that colour, else the nearest one closer than 51 in city-block distance,
// else renders a new one. Every 128 requests the most used 255 entries are kept and all counts
// halved, so colours that fell out of use give way.
template <typename Picture>
class TStoneCache {
public:
    using Info = TStoneInfo<Picture>;
    using Renderer = std::function<Picture(TRgb colour)>;

    static constexpr int RequestsPerTrim = 128;
    static constexpr int KeptEntries = 255;
    static constexpr int NearDistance = 51;

    explicit TStoneCache(Renderer render) : Render(std::move(render)) {
        Entries.OnCompare = [](Info* a, Info* b) {
            return a->Usage > b->Usage ? -1 : (a->Usage < b->Usage ? 1 : 0);
        };
    }

    // A copy, since the trim that may follow can drop the entry.
    Picture Request(TRgb colour) {
        Info* entry = Find(colour);
        if (entry)
            ++entry->Usage;
        else
            entry = Entries.Add(new Info{colour, 1, Render(colour)});
        Picture picture = entry->Bitmap;
        if (++Requests % RequestsPerTrim == 0)
            Trim();
        return picture;
    }

    int Count() const { return Entries.Count(); }
    const Info& operator[](int index) const { return *Entries[index]; }

private:
    Renderer Render;
    TObjectList<Info> Entries;
    long Requests = 0;

    static int Distance(TRgb a, TRgb b) {
        return std::abs(a.Red - b.Red) + std::abs(a.Green - b.Green) + std::abs(a.Blue - b.Blue);
    }

    Info* Find(TRgb colour) const {
        Info* nearest = nullptr;
        int nearestDistance = NearDistance;
        for (Info* entry : Entries) {
            const int distance = Distance(entry->Colour, colour);
            if (distance == 0)
                return entry;
            if (distance < nearestDistance) {
                nearest = entry;
                nearestDistance = distance;
            }
        }
        return nearest;
    }

    void Trim() {
        Entries.Sort();
        while (Entries.Count() > KeptEntries)
            Entries.Delete(Entries.Count() - 1);
        for (Info* entry : Entries)
            entry->Usage /= 2;
    }
};

} // namespace corvid
