/*
 * Tracks whether a video is playing and checks that a web address really holds one. play() starts
 * a request, update() judges its first bytes, and a recognised container makes the player
 * prepared. Playing then follows wantsPlay_, which records the latest play or pause while the
 * check runs. Failures are stored and reach the listeners from update(), never from inside play().
 */
#include "platform/media/video_player.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/media/download.h"
#include "platform/net/http_client.h"
#include "platform/text/strings.h"

namespace media {
namespace {

using namespace std::string_view_literals;

// Enough bytes to tell every container below, two transport stream packets included.
constexpr std::size_t headLength = 189;
// A packet's sync byte 0x47 comes back after 188 bytes, so testing indexes 0 and 188 takes 189
// bytes.
constexpr std::size_t transportPacket = 188;

// False when the head is too short: "ftyp" at offset 4 needs 8 bytes. The cast matters where char
// is signed, as 0xDF would otherwise compare as -33 and never equal 223.
bool hasAt(std::span<const std::uint8_t> head, std::size_t offset, std::string_view signature) {
    if (head.size() < offset + signature.size()) return false;
    return std::equal(
        signature.begin(), signature.end(), head.begin() + static_cast<std::ptrdiff_t>(offset),
        [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

// A box opens with a four byte size, so its type stands at offset 4.
bool isIsoMedia(std::span<const std::uint8_t> head) {
    constexpr std::array boxes{"ftyp"sv, "moov"sv, "mdat"sv, "free"sv, "wide"sv, "skip"sv};
    return std::any_of(boxes.begin(), boxes.end(),
                       [head](std::string_view box) { return hasAt(head, 4, box); });
}

bool isTransportStream(std::span<const std::uint8_t> head) {
    return head.size() > transportPacket && head[0] == 0x47 && head[transportPacket] == 0x47;
}

}  // namespace

// The sv suffix keeps the length of signatures that begin with zero bytes; as plain C strings they
// would be empty and match any head. RIFF also wraps other formats such as WAV, hence the second
// test at offset 8.
bool looksLikeVideo(std::span<const std::uint8_t> head) {
    return isIsoMedia(head) || hasAt(head, 0, "\x1A\x45\xDF\xA3"sv) || hasAt(head, 0, "OggS"sv) ||
           (hasAt(head, 0, "RIFF"sv) && hasAt(head, 8, "AVI "sv)) || hasAt(head, 0, "FLV\x01"sv) ||
           hasAt(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv) || hasAt(head, 0, "\x00\x00\x01\xBA"sv) ||
           hasAt(head, 0, "\x00\x00\x01\xB3"sv) || isTransportStream(head);
}

void VideoPlayer::play() {
    if (!activeAndEnabled()) return;
    wantsPlay_ = true;
    if (source == Source::VideoClip) {
        prepared_ = true;
        playing_ = true;
        return;
    }
    const std::string_view address = text::trimmedView(url);
    if (prepared_ && preparedUrl_ == address) {
        playing_ = true;
        return;
    }
    // A check of this address is already running; wantsPlay_, set above, makes it play once
    // prepared.
    if (check_ && checkedUrl_ == address) return;
    beginCheck();
}

// Leaves a running check alone, so the video may still become prepared, but without playing.
void VideoPlayer::pause() {
    wantsPlay_ = false;
    playing_ = false;
}

void VideoPlayer::stop() {
    pause();
    abandonCheck();
    pendingError_.reset();
    prepared_ = false;
    preparedUrl_.clear();
}

void VideoPlayer::addErrorListener(const engine::Component& owner, ErrorListener listener) {
    errorListeners_.addListener(owner, std::move(listener));
}

void VideoPlayer::removeErrorListeners(const engine::Component& owner) {
    errorListeners_.removeListenersOf(owner);
}

bool VideoPlayer::hasErrorListener(const engine::Component& owner) const {
    return errorListeners_.hasListenerOf(owner);
}

void VideoPlayer::awake() {
    if (playOnAwake && source == Source::Url && !url.empty()) play();
}

void VideoPlayer::update() {
    if (check_) evaluateCheck();
    if (pendingError_) {
        const std::string message = std::move(*pendingError_);
        // Cleared before the listeners run: one that calls play() may store a new error, which
        // then waits for the next update.
        pendingError_.reset();
        lastError_ = message;
        errorListeners_.invoke(*this, message);
    }
}

void VideoPlayer::onDestroy() {
    abandonCheck();
}

void VideoPlayer::beginCheck() {
    stop();
    // Has to follow stop(), which clears the wish to play through pause().
    wantsPlay_ = true;
    if (text::isBlank(url)) return fail("The video player has no address to play");
    const auto address = mediaAddress(url, "played");
    if (!address) return fail(address.error());
    checkedUrl_ = address.value();
    check_ = http_.get(checkedUrl_);
}

// Decides as soon as the first bytes arrive, so a long video is not downloaded only to be checked.
void VideoPlayer::evaluateCheck() {
    const net::Request& request = *check_;
    if (request.done() && request.result() != net::Result::Success)
        return fail("The video could not be loaded from " + checkedUrl_ + ": " + request.error());
    // A finished body is judged even when short, say 40 bytes; only a running transfer waits for
    // 189.
    if (!request.done() && request.bytesReceived() < headLength) return;
    if (!looksLikeVideo(request.bytes())) return fail("The address does not hold a video: " + checkedUrl_);
    becomePrepared();
}

void VideoPlayer::becomePrepared() {
    abandonCheck();
    // abandonCheck() drops just the request, so checkedUrl_ is still there to copy.
    preparedUrl_ = checkedUrl_;
    prepared_ = true;
    playing_ = wantsPlay_;
}

void VideoPlayer::fail(std::string message) {
    stop();
    // Stored after stop(), which resets pendingError_ and would discard the message.
    pendingError_ = std::move(message);
}

void VideoPlayer::abandonCheck() {
    check_ = {};
}

}  // namespace media

namespace media {

std::string VideoPlayer::describeState() const {
    std::string state = playing_        ? "playing"
                        : isPreparing() ? "preparing"
                        : prepared_     ? "prepared"
                                        : "stopped";
    std::string line = "video " + state + " url " + text::quoted(url);
    // stop() does not clear lastError_, so the last delivered error still shows on a stopped
    // player.
    if (!lastError_.empty()) line += " error " + text::quoted(lastError_);
    return line;
}

}  // namespace media
