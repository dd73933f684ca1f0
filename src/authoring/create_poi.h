#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/texture.h"
#include "platform/json/json_reader.h"
#include "platform/net/form.h"
#include "platform/text/result.h"
#include "platform/ui/widgets.h"
#include "shell/web_api.h"

namespace map {
class MapView;
struct GeoPoint;
}  // namespace map

namespace authoring {

// One content of the POI being created.
struct Contenido {
    std::string descripcion;
    std::string contenido;  // a URL, or the text for "texto"
    std::string tipo;
    std::vector<std::string> etiquetas;
};

// The POI being created, as read from the form.
struct Poi {
    std::string nombre;
    bool visualizacion = true;
    bool edicion = true;
    std::vector<std::string> etiquetas;
    std::string imagenesAR;  // Base64 of each card's picture as PNG, joined with "|"
    double latitud = 0;
    double longitud = 0;
    std::vector<Contenido> contenidos;
    std::string email;
};

// A tag of the server's reply, read under "tags".
struct NameTag {
    std::string nombre;
    static constexpr auto fields() { return std::make_tuple(json::field("nombre", &NameTag::nombre)); }
};
struct Tag {
    std::vector<NameTag> tags;
};

inline constexpr std::size_t kDefaultTagLimit = 1000;

// A tag reply, a bare array of tag objects read under "tags": at most `limit` tags in reply order, and how
// many past it were left out. An element that is not an object adds nothing.
text::Result<json::Bounded<std::vector<NameTag>>> readTags(std::string_view reply, std::size_t limit);

// What the form sends as the position: the map's point when the map holds a marker, else the two typed
// texts.
struct PositionTexts {
    bool fromMap = false;
    std::string latitude;  // trimmed, as typed
    std::string longitude;
};

// The creation body for a POI: the fields, "contenidos" and the position as the server reads them. The
// pictures' text is moved, not copied, out of a POI handed over as an rvalue.
shell::api::PoiCreation creationFields(Poi poi, const PositionTexts& position);

// A typed latitude or longitude: empty is 0; otherwise a number with "." or "," as its decimal separator,
// finite, whatever the device's culture.
text::Result<double> readCoordinate(std::string_view typed);

// Appends the picture of a card as the server takes it, PNG of its pixels without alpha in Base64, to
// `joined`, after a "|" unless it is the first. Only this picture's pixels and PNG are held meanwhile;
// when `joined` must grow, it makes room for the `still` pictures to come at this one's size and an
// eighth more, so that the text already encoded is rarely copied again.
void appendArImage(std::string& joined, const engine::Texture& picture, std::size_t still);

// Builds a template's object under a parent: the scene's tag toggle, AR image card and content card.
using Template = std::function<engine::Object&(engine::Object& parent)>;

// The POI authoring screen: the form, its tag toggles and content cards, its AR image cards and the map
// position, sent to the server in one form post.
class CreatePoi : public engine::Component {
  public:
    // A content type a card can have: its word, title, prompts, container and list.
    struct CardType;

    void crearPuntoInteres();
    void CrearPoi(Poi newPoi);
    engine::Routine crearPeticion(std::string uri, net::Form www);
    std::vector<std::string> ObtenerEtiquetasContenido(
        const engine::Object* contenedorEtiquetasContenido) const;
    static engine::Texture duplicateTexture(const engine::Texture& source);
    // Tags one tag reply may add; the rest are left out.
    static std::size_t tagLimit;

    engine::Routine descargarEtiquetasPoi();
    engine::Routine descargarEtiquetasContenido();
    void agregarContenido(const std::string& tipo);

    void OnMapClick(const map::GeoPoint& point);
    void agregarImagen();
    engine::Routine seleccionarImagenCarrete(ui::RawImage* imagen);
    void abrirCamara(ui::RawImage* image);
    void takeScreenShot();
    engine::Routine ScreenShot(ui::RawImage* arImage);
    void closeScreenshot();
    void eliminarImagenAR(engine::Object* arImage);

    // Set in the scene.
    engine::Object* createPoiScene = nullptr;
    engine::Object* PictureScene = nullptr;
    engine::Object* LoadingPanel = nullptr;
    engine::Object* ContenedorEtiquetasPoi = nullptr;
    engine::Object* ContenedorARImages = nullptr;
    engine::Object* ContenedorAudios = nullptr;
    engine::Object* ContenedorImagenes = nullptr;
    engine::Object* ContenedorVideos = nullptr;
    engine::Object* ContenedorModelos = nullptr;
    engine::Object* ContenedorWebs = nullptr;
    engine::Object* ContenedorTextos = nullptr;
    engine::Object* UI = nullptr;
    Template prefabEtiqueta;
    Template prefabImagenAR;
    Template prefabContenido;
    ui::InputField* poiName = nullptr;
    ui::ToggleGroup* visualization = nullptr;
    ui::ToggleGroup* edition = nullptr;
    ui::InputField* latitude = nullptr;
    ui::InputField* longitude = nullptr;
    map::MapView* mapView = nullptr;

    // Set by the screen.
    ui::Image* loadingImage = nullptr;
    ui::RawImage* arImage = nullptr;
    ui::Text* loadingText = nullptr;
    ui::Image* closeLoadingImage = nullptr;
    std::vector<std::string> etiquetasContenido;
    std::vector<engine::Object*> imagenesAR;
    std::vector<engine::Object*> audios;
    std::vector<engine::Object*> imagenes;
    std::vector<engine::Object*> videos;
    std::vector<engine::Object*> modelos;
    std::vector<engine::Object*> webs;
    std::vector<engine::Object*> textos;

  protected:
    void start() override;

  private:
    const CardType* typeOf(const std::string& tipo) const;
    text::Result<Poi> readForm() const;
    text::Result<void> readArImages(Poi& poi) const;
    text::Result<void> readContents(Poi& poi) const;
    PositionTexts positionTexts() const;
    void refuse(const std::string& message);
    void deleteCard(engine::Object* card, std::vector<engine::Object*>& list, engine::Object* container);
    void addTagToggle(engine::Object& parent, const std::string& name);
    engine::Routine downloadTags(shell::api::Command command, std::string progress, bool poiTags);
    // Loads the picked file off the main thread; the card shows it in the frame the texture arrives.
    engine::Routine cargarImagenCarrete(engine::ObjectRef card, std::filesystem::path path);
    void showPicture(const engine::ObjectRef& card, engine::TexturePtr texture);

    engine::ObjectRef arImageCard_;
};

// The name a screenshot gets from the time it is taken: "Screenshot" + "yyyy-MM-dd_HH-mm-ss" in UTC + ".png".
std::string screenshotName(std::chrono::system_clock::time_point time);

inline constexpr const char* kScreenshotAlbum = "capturas de pantalla Brivanta";

}  // namespace authoring
