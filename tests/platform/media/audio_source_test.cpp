/*
 * Drives an AudioSource frame by frame and checks its clock and playing state. Each test sets a
 * clip, calls play, pause or stop, lets tick advance the engine by a number of frames, then reads
 * isPlaying and time. The second fixture instead sets up the component inside a scene build
 * callback, so that what happens on awake can be seen without a call to play.
 */
#include "platform/media/audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "media_test_support.h"

namespace media {
namespace {

// One second of silence at 30 samples a second: a frame of the test engine is one sample.
AudioClipPtr oneSecondClip() {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 30;
    clip->channels = 2;
    // 60 values over 2 channels are 30 per channel, which at 30 a second last one second.
    clip->samples.assign(60, 0);
    return clip;
}

class AudioSourceTest : public testing::MediaTest {
  protected:
    AudioSourceTest() : audio(add<AudioSource>("Audio")) { audio.setClip(oneSecondClip()); }

    AudioSource& audio;
};

TEST_F(AudioSourceTest, PlaysPausesAndStops) {
    audio.play();
    tick(10);
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_NEAR(audio.time(), 10.0 / 30.0, 1e-9);

    audio.pause();
    // Ten more frames pass while paused, and the time must stay at 10/30; playing on then
    // continues from there to 15/30.
    tick(10);
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_NEAR(audio.time(), 10.0 / 30.0, 1e-9);

    audio.play();
    tick(5);
    EXPECT_NEAR(audio.time(), 15.0 / 30.0, 1e-9);

    audio.stop();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(audio.time(), 0.0);
}

TEST_F(AudioSourceTest, EndsByItselfAtTheClipsEndAndThenStartsOver) {
    audio.play();
    // After 29 frames the time is 29/30, still inside the clip. Two more pass its end at 30/30,
    // where the source stops and rewinds to 0.
    tick(29);
    EXPECT_TRUE(audio.isPlaying());

    tick(2);
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(audio.time(), 0.0);

    audio.play();
    tick();
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_NEAR(audio.time(), 1.0 / 30.0, 1e-9);
}

TEST_F(AudioSourceTest, TakingTheClipOffStopsIt) {
    audio.play();
    tick(3);

    audio.setClip(nullptr);
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(audio.time(), 0.0);

    // Without a clip, play must leave the source stopped.
    audio.play();
    tick();
    EXPECT_FALSE(audio.isPlaying());
}

TEST_F(AudioSourceTest, PlayDoesNothingWhileInactiveOrDisabled) {
    audio.object().setActive(false);
    audio.play();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_FALSE(audio.activeAndEnabled());

    audio.object().setActive(true);
    // The object is active again here, so only the disabled component holds play back.
    audio.setEnabled(false);
    audio.play();
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_FALSE(audio.activeAndEnabled());

    audio.setEnabled(true);
    audio.play();
    EXPECT_TRUE(audio.isPlaying());
}

class PlayOnAwakeTest : public testing::MediaTest {
  protected:
    AudioSource& awaken(bool playOnAwake, AudioClipPtr clip) {
        build([playOnAwake, clip](engine::Scene& scene) {
            auto& audio = scene.addObject("Audio").addComponent<AudioSource>();
            audio.playOnAwake = playOnAwake;
            audio.setClip(clip);
        });
        // Looked up again by name, as the reference inside the callback ends with it.
        return *engine_.activeScene()->find("Audio")->component<AudioSource>();
    }
};

TEST_F(PlayOnAwakeTest, PlaysAClipSetBeforeAwake) {
    EXPECT_TRUE(awaken(true, oneSecondClip()).isPlaying());
    EXPECT_FALSE(awaken(false, oneSecondClip()).isPlaying());
    EXPECT_FALSE(awaken(true, nullptr).isPlaying());
}

}  // namespace
}  // namespace media
