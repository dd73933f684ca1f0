#pragma once

#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/widgets.h"

namespace media {
class AudioSource;
class VideoPlayer;
class VideoSitePlayer;
}  // namespace media

namespace player {

class ContentPlayer;

// Playing the item picked in the dropdown, by its type: audio, image, video, 3D model, web page, text or
// PDF document; and the stop that clears whatever plays.
class Playback {
  public:
    explicit Playback(ContentPlayer& player) : player_(player) {}

    // The text area's text and the video-site player, when the host's screen starts.
    void find();
    engine::Routine play(std::string tipoContenido, const std::vector<std::string>* contenidos,
                         std::string poiName);
    void stop();

    void startAudio(media::AudioSource* audio, engine::Object* botonPausa, engine::Object* botonInicio,
                    engine::Object* botonParar);
    void pauseAudio(media::AudioSource* audio, engine::Object* botonPausa, engine::Object* botonInicio,
                    engine::Object* botonParar);
    void stopAudio(media::AudioSource* audio, engine::Object* botonPausa, engine::Object* botonInicio,
                   engine::Object* botonParar);
    void startVideo(media::VideoSitePlayer* video, engine::Object* botonPausa, engine::Object* botonInicio,
                    engine::Object* botonParar, bool youtube, const std::string& url);
    void pauseVideo(media::VideoSitePlayer* video, engine::Object* botonPausa, engine::Object* botonInicio,
                    engine::Object* botonParar, bool youtube);
    void stopVideo(media::VideoSitePlayer* video, engine::Object* botonPausa, engine::Object* botonInicio,
                   engine::Object* botonParar, bool youtube);
    void downloadVideo(const std::string& url, media::VideoPlayer* source);
    void videoError(media::VideoPlayer& source, const std::string& message);

    ui::Text* textContent = nullptr;
    media::VideoSitePlayer* youtubePlayer = nullptr;

  private:
    // Waits for a download with the spinner turning; false after its failure is shown.
    template <class Download>
    engine::Task<bool> downloaded(const Download& download, std::string failureLog);
    engine::Routine playAudio(std::string item);
    engine::Routine playImage(std::string item);
    engine::Routine playModel(std::string item, std::string poiName);
    void playVideo(const std::string& item);
    void playWeb(const std::string& item);
    void playText(const std::string& item);
    void openPdf(const std::string& item);
    void showVideoTexture();

    ContentPlayer& player_;
};

bool isVideoSiteLink(const std::string& item);
// The text from the item's last "." to its end, when that "." comes after the last "/" and is not the
// last character.
std::string webExtension(const std::string& item);

}  // namespace player
