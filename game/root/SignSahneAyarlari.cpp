/*
 * Applies the volume once, on the first frame; later changes of the setting are not followed here.
 */
#include "game/root/SignSahneAyarlari.h"

#include "engine/core/World.h"

void SignSahneAyarlari::onFirstFrame() {
    const float volume = world().settings().getFloat("MasterVolume", 1.0f) * MusicShare;
    for (auto& source : MuzikSesleri)
        if (source) source->setVolume(volume);
}
