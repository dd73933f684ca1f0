/*
 * Builds the object tree that both viewing screens use and stores pointers to its parts in the
 * host's fields. The menus and views go under the canvas, while the media players, the model
 * holder and the camera are objects of the scene itself. The order in which children are added is
 * part of the contract, because other code finds them by position. Most panels start hidden and
 * are shown by the code that needs them.
 */
#include "player/scene.h"

#include <string>

#include "platform/media/audio_source.h"
#include "platform/media/pdf_viewer.h"
#include "platform/media/video_player.h"
#include "platform/media/video_site_player.h"
#include "platform/services/services.h"
#include "platform/ui/builders.h"
#include "shell/scene.h"

namespace player {
namespace {

using engine::Object;

engine::TexturePtr solidTexture(const char* name, int width, int height) {
    auto texture = std::make_shared<engine::Texture>();
    texture->name = name;
    texture->width = width;
    texture->height = height;
    // Four bytes a pixel, each 255, make opaque white: the 16 by 9 texture takes 576 bytes.
    texture->pixels.assign(static_cast<std::size_t>(width * height * 4), 255);
    return texture;
}

Object& hiddenChild(Object& parent, const char* name) {
    Object& object = parent.addChild(name);
    object.setActive(false);
    return object;
}

void addButtons(Object& parent, std::initializer_list<std::pair<const char*, const char*>> buttons) {
    for (const auto& [name, label] : buttons) ui::addButton(parent, name, label);
}

// The group and its X, Y and Z sliders are named after the fields that hold them: "SliderEscalarModelo",
// "SliderEscalarModeloX", ...
void addSliderGroup(Object& parent, const std::string& name, float minValue, float maxValue, float value) {
    // Only the group is set inactive; its three sliders appear with it when it is activated.
    Object& group = hiddenChild(parent, name.c_str());
    for (const char* axis : {"X", "Y", "Z"}) ui::addSlider(group, name + axis, minValue, maxValue, value);
}

void buildMenus(Object& canvas, ContentPlayer& host) {
    host.MenuOptions = &hiddenChild(canvas, "MenuOptions");
    addButtons(host.MenuOptions->addChild("Buttons"), {{"ButtonAudio", "Audio"},
                                                       {"ButtonImagen", "Imagen"},
                                                       {"ButtonVideo", "Vídeo"},
                                                       {"ButtonModelo", "Modelo 3D"},
                                                       {"ButtonWeb", "Web"},
                                                       {"ButtonTexto", "Texto"},
                                                       {"ButtonPdf", "PDF"},
                                                       {"ButtonClose", "Cerrar"}});
    host.PlayOptions = &hiddenChild(canvas, "PlayOptions");
    // PlayerBar::find reads these buttons by index, {0, 0} for play to {0, 3} for close, so a
    // reordered list would give clicks to the wrong button. The "Buttons" group must also stay the
    // panel's first child.
    addButtons(host.PlayOptions->addChild("Buttons"), {{"botonInicio", "Reproducir"},
                                                       {"botonPausa", "Pausa"},
                                                       {"botonParar", "Parar"},
                                                       {"botonCerrar", "Cerrar"}});
    host.ModelOptions = &hiddenChild(canvas, "ModelOptions");
    // The buttons are added before the slider groups, which makes them child 0 and the scale and
    // rotation groups children 1 and 2.
    addButtons(host.ModelOptions->addChild("Buttons"),
               {{"ButtonScale", "Escalar"}, {"ButtonRotate", "Rotar"}, {"ButtonBack", "Volver"}});
    // The scale sliders start at 1, the neutral factor, and stop at 0.1, so they can't yield zero.
    // The rotation sliders cover a full turn from 0.
    addSliderGroup(*host.ModelOptions, "SliderEscalarModelo", 0.1f, 10, 1);
    addSliderGroup(*host.ModelOptions, "SliderRotarModelo", 0, 360, 0);
    host.DropdownElementos = &ui::addDropdown(canvas, "DropdownElementos");
    host.DropdownElementos->object().setActive(false);
    host.DropdownAnimaciones = &ui::addDropdown(canvas, "DropdownAnimaciones");
    host.DropdownAnimaciones->object().setActive(false);
}

void buildViews(Object& canvas, ContentPlayer& host, net::HttpClient& http) {
    host.ScrollAreaText = &hiddenChild(canvas, "ScrollAreaText");
    // The viewport holds the scrollbar as child 0 and the text as child 1; a lookup by position
    // depends on that order.
    Object& viewport = host.ScrollAreaText->addChild("Viewport");
    ui::addImage(viewport, "Scrollbar", "scrollbar");
    ui::addText(viewport, "textContent");
    host.whiteTexture = solidTexture("white", 1, 1);
    host.YoutubeTexture = solidTexture("video", 16, 9);
    host.imageGPS = &ui::addRawImage(canvas, "imageGPS");
    // The image view starts with the host's plain white texture, so it has a valid one before an
    // item is loaded.
    host.imageGPS->texture = host.whiteTexture;
    host.imageGPS->object().setActive(false);
    host.pdfViewerObj = &hiddenChild(canvas, "pdfViewerObj");
    host.pdfViewer = &host.pdfViewerObj->addComponent<media::PdfViewer>(http);
    host.LoadingPanel = &shell::addLoadingPanel(canvas);
}

}  // namespace

void buildPlayerUi(engine::Scene& scene, Object& canvas, ContentPlayer& host) {
    // One HTTP client serves both the PDF viewer and the video player. They receive it as a
    // reference, so it has to outlive them.
    net::HttpClient& http = services::of(scene.engine()).http();
    buildMenus(canvas, host);
    buildViews(canvas, host, http);

    host.videoSitePlayerObject = &scene.addObject("videoSitePlayerObject");
    auto& videoPlayer = host.videoSitePlayerObject->addComponent<media::VideoPlayer>(http);
    // The player and the host share this texture through the same pointer, so frames drawn into it
    // can be shown by whatever view the host gives it to.
    videoPlayer.targetTexture = host.YoutubeTexture;
    // The video-site player sits on the same object and is given the plain player made above, so
    // both kinds of video end in one player and one texture.
    host.videoSitePlayerObject->addComponent<media::VideoSitePlayer>().videoPlayer = &videoPlayer;
    host.audio = &scene.addObject("audio").addComponent<media::AudioSource>();
    host.model3d = &scene.addObject("model3d");
    host.ARCamera = &scene.addObject("ARCamera");
    // The 2D position is the camera's child 0 and the video background its child 1.
    host.ARCamera->addChild("PositionFor2D");
    host.ARCamera->addChild("VideoBackground");
}

}  // namespace player
