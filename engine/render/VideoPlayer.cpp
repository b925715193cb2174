/*
 * Moves a playback position along a clip. Each frame onFrame() passes the clock's delta to
 * advance(), which calls reachEnd() once the position meets the clip's length; skipToEnd() takes
 * the same route at once. A paused player still counts as playing, so playing_ and paused_ are
 * read together. Track settings live apart from the clip and survive stop().
 */
#include "engine/render/VideoPlayer.h"

#include "engine/base/Format.h"
#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/render/RenderLibrary.h"

#include <cmath>

namespace vl {

bool VideoPlayer::setClip(std::string_view name) {
    auto found = RenderLibrary::of(world()).video(name);
    if (!found) return false;
    setClip(std::move(found));
    return true;
}

void VideoPlayer::setClip(std::shared_ptr<const VideoClip> clip) {
    stop();
    clip_ = std::move(clip);
}

void VideoPlayer::play() {
    if (!isActiveAndEnabled() || !clip_) {
        world().log().warning("video " + displayName() +
                              " not played: " + (clip_ ? "its entity is inactive" : "it has no clip"));
        return;
    }
    // A position short of the end is kept, which is how play() resumes after pause().
    if (time_ >= clip_->length) time_ = 0;
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::pause() {
    if (playing_) paused_ = true;
}

void VideoPlayer::stop() {
    playing_ = paused_ = false;
    time_ = 0;
}

void VideoPlayer::skipToEnd() {
    if (!playing_ || !clip_) return;
    // Set before reachEnd(), which wraps this value when looping: fmod(length, length) gives 0.
    time_ = clip_->length;
    reachEnd();
}

void VideoPlayer::setTime(float seconds) {
    if (std::isnan(seconds)) return;
    // Without a clip the position can only be 0. Landing on the end raises nothing here; the next
    // advance() that runs does.
    time_ = math::clamp(seconds, 0.0f, clip_ ? clip_->length : 0.0f);
}

void VideoPlayer::setSpeed(float s) {
    if (!std::isnan(s)) speed_ = math::clamp(s, 0.0f, 10.0f);
}

bool VideoPlayer::validTrack(int track) const {
    return track >= 0 && track < maxAudioTracks;
}

VideoPlayer::Track* VideoPlayer::track(int track) {
    if (!validTrack(track)) {
        world().log().warning(vl::format("video {0}: no audio track {1}", displayName(), track));
        return nullptr;
    }
    // Grows only as far as the track asked for; the returned pointer holds until a later call
    // grows the vector.
    if (static_cast<std::size_t>(track) >= tracks_.size())
        tracks_.resize(static_cast<std::size_t>(track) + 1);
    return &tracks_[static_cast<std::size_t>(track)];
}

void VideoPlayer::setTrackVolume(int index, float volume) {
    if (std::isnan(volume)) return;
    if (auto* t = track(index)) t->volume = math::clamp01(volume);
}

float VideoPlayer::trackVolume(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return validTrack(index) && i < tracks_.size() ? tracks_[i].volume : 1.0f;
}

void VideoPlayer::setTrackMuted(int index, bool muted) {
    if (auto* t = track(index)) t->muted = muted;
}

bool VideoPlayer::trackMuted(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return validTrack(index) && i < tracks_.size() && tracks_[i].muted;
}

float VideoPlayer::audibleTrackVolume(int index) const {
    if (!playing_ || paused_ || !isActiveAndEnabled() || !clip_ || index < 0 || index >= clip_->audioTracks ||
        trackMuted(index))
        return 0;
    return trackVolume(index);
}

void VideoPlayer::reachEnd() {
    // The length test keeps fmod from dividing by zero. With length 10, a position of 10.5 loops
    // to 0.5, keeping the overshoot; a step spanning several loops still raises ended once.
    if (loop && clip_->length > 0) {
        time_ = std::fmod(time_, clip_->length);
    } else {
        playing_ = paused_ = false;
        time_ = clip_->length;
    }
    // Raised last, so a play() or stop() made by a handler is not overwritten.
    ended.raise(*this);
}

void VideoPlayer::advance(float dt) {
    // Written as !(dt > 0) so that NaN is turned away too.
    if (!playing_ || paused_ || !clip_ || !(dt > 0)) return;
    time_ += dt * speed_;
    if (time_ >= clip_->length) reachEnd();
}

void VideoPlayer::onCreated() {
    if (playOnCreate) play();
}

void VideoPlayer::onFrame() {
    advance(world().clock().deltaTime());
}

void VideoPlayer::onDisabled() {
    stop();
}

} // namespace vl
