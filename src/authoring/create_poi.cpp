/*
 * Runs the form that creates a point of interest. start downloads two sets of tags; button clicks
 * then add and delete picture and content cards, and map clicks fill in the position. Sending
 * reads the widgets into a Poi, flattens it into text fields joined by separators and posts them,
 * so texts that hold a separator are refused first. Work that waits runs in routines resumed by
 * the frame loop, and these hold a card as an ObjectRef because the user may delete it meanwhile.
 * Gallery picks and screen captures both end in showPicture.
 */
#include "authoring/create_poi.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "platform/gallery/gallery.h"
#include "platform/map/map_view.h"
#include "platform/media/decode.h"
#include "platform/media/image_decoder.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/base64.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "platform/text/utc_time.h"
#include "shell/loading_panel.h"
#include "shell/login.h"
#include "shell/main.h"

namespace authoring {

// One row of the content table: the type word sent to the server, the texts shown on a card, and
// pointers to the members that hold the type's container and cards. With `this->*type.list`, one
// piece of code serves every type.
struct CreatePoi::CardType {
    const char* tipo;
    const char* title;
    const char* descriptionPrompt;
    const char* contentPrompt;
    engine::Object* CreatePoi::*container;
    std::vector<engine::Object*> CreatePoi::*list;
};

namespace {

// Compared with the name of the toggle's object in soloYoChosen. If the two differ, the choice
// goes unseen and both `visualizacion` and `edicion` come out true.
constexpr const char* kSoloYo = "RadioButtonSoloYo";
constexpr const char* kCreated = "Se ha creado el punto de interes correctamente";

// The content types a card can have, in the order their contents are sent.
const std::array<CreatePoi::CardType, 6>& cardTypes() {
    using C = CreatePoi;
    // Built at the first call and kept for the rest of the run, so typeOf can hand out pointers to
    // its rows.
    static const std::array<C::CardType, 6> types{{
        {"audio", "audio", "Digite descripcion del audio", "Digite url del audio", &C::ContenedorAudios,
         &C::audios},
        {"imagen", "imagen", "Digite descripcion de la imagen", "Digite url de la imagen",
         &C::ContenedorImagenes, &C::imagenes},
        {"video", "video", "Digite descripcion del video", "Digite url del video", &C::ContenedorVideos,
         &C::videos},
        {"modelo", "modelo 3D", "Digite descripcion del modelo 3D", "Digite url del modelo 3D",
         &C::ContenedorModelos, &C::modelos},
        {"web", "web", "Digite descripcion del sitio web", "Digite url del sitio web", &C::ContenedorWebs,
         &C::webs},
        {"texto", "texto", "Digite descripcion del texto", "Digite texto", &C::ContenedorTextos, &C::textos},
    }};
    return types;
}

// A missing group, or one with nothing switched on, counts as not chosen.
bool soloYoChosen(const ui::ToggleGroup* group) {
    if (!group) return false;
    return std::any_of(group->toggles().begin(), group->toggles().end(), [](const ui::Toggle* toggle) {
        return toggle->isOn() && toggle->object().name() == kSoloYo;
    });
}

// Puts the separator between items only: "a" and "b" with "," give "a,b", and no items give an
// empty text. Nothing is escaped, so the items must not hold the separator; readForm refuses those
// that do.
template <class Items>
std::string joined(const Items& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

// Description, content, type, then the tags if there are any: "Saludo|Hola|texto|a,b", or
// "Saludo|Hola|texto" without tags.
std::string contentText(const Contenido& content) {
    std::string text = content.descripcion + "|" + content.contenido + "|" + content.tipo;
    if (!content.etiquetas.empty()) text += "|" + joined(content.etiquetas, ",");
    return text;
}

// Fifteen significant digits are as many as a double reliably keeps, so 4.6 is sent as 4.6 and not
// as 4.5999999999999996.
std::string mapNumber(double value) {
    return text::formatGeneral(value, 15);
}

// Turns a decimal comma into a point, "4,65" into "4.65", and leaves the digits as typed, so
// nothing is rounded.
std::string typedNumber(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// Called after children are added or removed, to lay the container out at once. A null container
// or one without a layout group is passed over, so callers need no check.
void rebuild(engine::Object* container) {
    if (!container) return;
    if (auto* layout = container->component<ui::LayoutGroup>()) layout->rebuildImmediate();
}

// Null when the child or its input field is missing. On a content card, child 1 holds the
// description and child 2 the content.
ui::InputField* inputAt(engine::Object& card, std::size_t index) {
    engine::Object* child = card.childAt(index);
    return child ? child->component<ui::InputField>() : nullptr;
}

// The tag list of a content card: child 0 of child 0 of child 0 of child 0 of its tag area.
engine::Object* tagListOf(engine::Object& card) {
    engine::Object* area = card.childAt(3);
    return area ? area->find("EtiquetasList/Scroll View/Viewport/Content") : nullptr;
}

}  // namespace

// Takes the Poi by value so that the pictures text can be moved out of it. Empty pictures, tags,
// contents and position leave their fields unset instead of sending empty texts.
shell::api::PoiCreation creationFields(Poi poi, const PositionTexts& position) {
    shell::api::PoiCreation fields;
    fields.targetname = poi.nombre;
    fields.email = poi.email;
    if (!poi.imagenesAR.empty()) fields.base64 = std::move(poi.imagenesAR);
    fields.editable = poi.edicion;
    fields.activo = poi.visualizacion;
    if (!poi.etiquetas.empty()) fields.tags = joined(poi.etiquetas, ",");
    if (!poi.contenidos.empty()) {
        std::vector<std::string> contents;
        contents.reserve(poi.contenidos.size());
        for (const Contenido& content : poi.contenidos) contents.push_back(contentText(content));
        // A single bar divides the parts of one content and a double bar divides contents:
        // "d1|c1|texto||d2|c2|web".
        fields.contenidos = joined(contents, "||");
    }
    // With a marker on the map, the parsed numbers are sent. Without one, the typed texts go out
    // with only their commas changed, and only when both are filled: a latitude alone sends no
    // position.
    if (position.fromMap) {
        fields.latMap = mapNumber(poi.latitud);
        fields.lngMap = mapNumber(poi.longitud);
    } else if (!position.latitude.empty() && !position.longitude.empty()) {
        fields.latMap = typedNumber(position.latitude);
        fields.lngMap = typedNumber(position.longitude);
    }
    return fields;
}

// Reads either decimal sign: a comma anywhere in the text selects the comma culture, so "4,65" and
// "4.65" both give 4.65. On failure the error is the trimmed text itself, which readForm quotes in
// its message.
text::Result<double> readCoordinate(std::string_view typed) {
    const std::string_view trimmed = text::trimmedView(typed);
    // An empty field is a valid 0 and not an error, so the position may be left blank;
    // positionTexts keeps that 0 from being sent as typed text.
    if (trimmed.empty()) return 0.0;
    const bool comma = trimmed.find(',') != std::string_view::npos;
    const auto value = text::parseDouble(trimmed, comma ? text::NumberCulture{','} : text::invariantCulture);
    if (!value || !std::isfinite(*value)) return text::failure(std::string(trimmed));
    return *value;
}

// Appends one picture as base64 PNG text, with "|" before it unless it is the first. `still` is
// the number of pictures yet to come and only sizes the reservation.
void appendArImage(std::string& joined, const engine::Texture& picture, std::size_t still) {
    // The copy without alpha is the picture's readable copy; it goes as soon as its PNG is made, and the
    // PNG once its text is.
    std::vector<std::uint8_t> png = media::encodePng(engine::withoutAlpha(picture));
    const std::string encoded = text::encodeBase64(png);
    png = {};
    const std::size_t separator = joined.empty() ? 0 : 1;
    const std::size_t needed = joined.size() + separator + encoded.size();
    // Room is reserved for the later pictures too, each guessed at this one's length plus an
    // eighth and a separator, which spares copying a long text at each append. A first picture of
    // 800 characters with 2 to come reserves 800 + 2 * (1 + 800 + 100) = 2602.
    if (needed > joined.capacity())
        joined.reserve(needed + still * (1 + encoded.size() + encoded.size() / 8));
    if (separator) joined += '|';
    joined += encoded;
}

// Elements past the limit do not make the reading fail: they are counted in `leftOut`, which
// downloadTags logs.
text::Result<json::Bounded<std::vector<NameTag>>> readTags(std::string_view reply, std::size_t limit) {
    return json::readWrappedArray<NameTag>(reply, shell::api::kTagsKey,
                                           {.elements = limit, .objectElementsOnly = true});
}

// Shared by all instances and read when a reply arrives, so a change also applies to downloads
// still running.
std::size_t CreatePoi::tagLimit = kDefaultTagLimit;

// Hyphens stand where a time would have colons, since some file systems refuse colons in names.
std::string screenshotName(std::chrono::system_clock::time_point time) {
    return "Screenshot" + text::formatUtc(time, "yyyy-MM-dd_HH-mm-ss") + ".png";
}

engine::Texture CreatePoi::duplicateTexture(const engine::Texture& source) {
    return engine::duplicateTexture(source);
}

void CreatePoi::start() {
    loadingImage = require<ui::Image>(LoadingPanel, {0}, "LoadingPanel");
    loadingText = require<ui::Text>(LoadingPanel, {1}, "LoadingPanel");
    closeLoadingImage = require<ui::Image>(LoadingPanel, {2}, "LoadingPanel");
    // Both downloads run side by side and write to the same loading panel, so the label shown is
    // that of whichever routine set it last.
    startRoutine(descargarEtiquetasPoi());
    startRoutine(descargarEtiquetasContenido());
    if (mapView)
        mapView->onMapClick.addListener(*this, [this](const map::GeoPoint& point) { OnMapClick(point); });
}

// Collects the names of the toggles that are on, in child order. The name is the text of the
// toggle's child 1, the same label that addTagToggle fills; children without a toggle or label are
// skipped. It serves the POI's own tags and those of each content card.
std::vector<std::string> CreatePoi::ObtenerEtiquetasContenido(const engine::Object* contenedor) const {
    std::vector<std::string> names;
    if (!contenedor) return names;
    for (const auto& child : contenedor->children()) {
        const auto* toggle = child->component<ui::Toggle>();
        const engine::Object* label = child->childAt(1);
        const auto* text = label ? label->component<ui::Text>() : nullptr;
        if (toggle && toggle->isOn() && text) names.push_back(text->text());
    }
    return names;
}

// The form as the server takes it, or the reason it cannot be sent, named for the user.
text::Result<Poi> CreatePoi::readForm() const {
    // Filled step by step; the first thing refused ends the reading, so the user gets one message
    // at a time and no half-read form is sent.
    Poi poi;
    poi.nombre = poiName ? poiName->text() : std::string();
    // Both flags are inverted: choosing the kSoloYo toggle gives false, and no choice at all gives
    // true.
    poi.visualizacion = !soloYoChosen(visualization);
    poi.edicion = !soloYoChosen(edition);
    poi.etiquetas = ObtenerEtiquetasContenido(ContenedorEtiquetasPoi);
    // creationFields joins these tags with ",", so a tag "a,b" would reach the server as two.
    for (const std::string& tag : poi.etiquetas)
        if (tag.find(',') != std::string::npos)
            return text::failure("La etiqueta " + text::quoted(tag) + " del punto de interes tiene \",\"");
    if (auto images = readArImages(poi); !images) return text::failure(images.error());
    const auto lat = readCoordinate(latitude ? latitude->text() : std::string());
    if (!lat) return text::failure("La latitud no es un numero: " + text::quoted(lat.error()));
    const auto lng = readCoordinate(longitude ? longitude->text() : std::string());
    if (!lng) return text::failure("La longitud no es un numero: " + text::quoted(lng.error()));
    poi.latitud = lat.value();
    poi.longitud = lng.value();
    if (auto contents = readContents(poi); !contents) return text::failure(contents.error());
    // An email that is not set is sent as an empty text.
    poi.email = shell::Main::email.value_or("");
    return poi;
}

text::Result<void> CreatePoi::readArImages(Poi& poi) const {
    for (std::size_t i = 0; i < imagenesAR.size(); ++i) {
        engine::Object* picture = imagenesAR[i]->childAt(0);
        const auto* image = picture ? picture->component<ui::RawImage>() : nullptr;
        // One card without a picture refuses the whole form. Cards are counted from 1 in the
        // message, as the user sees them.
        if (!image || !image->texture || image->texture->pixels.empty())
            return text::failure("La imagen AR " + std::to_string(i + 1) + " no tiene imagen");
        // The last argument is the number of cards after this one: of three cards, the first
        // passes 2 and the last 0.
        appendArImage(poi.imagenesAR, *image->texture, imagenesAR.size() - 1 - i);
    }
    return {};
}

// Contents go in type order; a "|" in a text, or a "|" or "," in a tag name, would split the server's
// reading of them.
text::Result<void> CreatePoi::readContents(Poi& poi) const {
    for (const CardType& type : cardTypes()) {
        const auto& cards = this->*type.list;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            engine::Object& card = *cards[i];
            Contenido content;
            // A card without this input, or with an empty one, is still accepted; its text is
            // simply empty.
            if (const auto* input = inputAt(card, 1)) content.descripcion = input->text();
            if (const auto* input = inputAt(card, 2)) content.contenido = input->text();
            content.tipo = type.tipo;
            content.etiquetas = ObtenerEtiquetasContenido(tagListOf(card));
            // Counted from 1 within the type, so the second audio card is "El contenido audio 2"
            // whatever other cards there are.
            const std::string which = "El contenido " + std::string(type.tipo) + " " + std::to_string(i + 1);
            if (content.descripcion.find('|') != std::string::npos)
                return text::failure(which + " tiene \"|\" en la descripcion");
            if (content.contenido.find('|') != std::string::npos)
                return text::failure(which + " tiene \"|\" en el contenido");
            for (const std::string& tag : content.etiquetas)
                if (tag.find_first_of("|,") != std::string::npos)
                    return text::failure(which + " tiene la etiqueta " + text::quoted(tag) +
                                         " con \"|\" o \",\"");
            poi.contenidos.push_back(std::move(content));
        }
    }
    return {};
}

// The first value is true when the map holds a marker. The texts are trimmed, so a field of blanks
// counts as empty in creationFields.
PositionTexts CreatePoi::positionTexts() const {
    return {mapView && !mapView->markers().empty(), latitude ? text::trim(latitude->text()) : std::string(),
            longitude ? text::trim(longitude->text()) : std::string()};
}

// Tells the user on the loading panel why nothing was sent; the form keeps what was filled in.
void CreatePoi::refuse(const std::string& message) {
    engine().log().info(message);
    shell::LoadingPanelParts::find(*LoadingPanel).showMessage(message);
}

void CreatePoi::crearPuntoInteres() {
    auto poi = readForm();
    if (!poi) {
        refuse(poi.error());
        return;
    }
    CrearPoi(std::move(poi).value());
}

// The POI's pictures text moves on into the form, so the body holds the pictures once.
void CreatePoi::CrearPoi(Poi newPoi) {
    // The position texts are read from the widgets here because a Poi holds only the parsed
    // numbers. This runs in the same step as readForm, so the two agree.
    shell::api::Command command = shell::api::createPoi(creationFields(std::move(newPoi), positionTexts()));
    startRoutine(crearPeticion(command.url(), std::move(command.form)));
}

// The parameters are taken by value: the routine goes on after CrearPoi has returned, and
// references to its locals would then dangle.
engine::Routine CreatePoi::crearPeticion(std::string uri, net::Form www) {
    const shell::LoadingPanelParts panel = shell::LoadingPanelParts::find(*LoadingPanel);
    panel.panel->setActive(false);
    auto request = services::of(*this).http().post(uri, www);
    panel.wait();
    // The request is polled once per frame, which leaves the interface running while the server
    // answers.
    while (!request.done()) {
        co_await engine::nextFrame();
        panel.turnSpinner(engine().time().deltaTime);
        panel.setLabel("Creando punto de interes ...");
    }
    if (request->failed()) {
        engine().log().error(shell::kLoginFailureLogPrefix + request->error());
        panel.setMessage(request->error());
        co_return;
    }
    // Trimmed before the comparison, so "ok" followed by a newline still counts as success. Any
    // other reply is shown to the user as the message.
    const std::string reply = text::trim(request->text());
    engine().log().info(engine::clippedForLog(reply));
    panel.showMessage(reply == "ok" ? kCreated : reply);
}

// Not a coroutine itself: it passes on the routine that downloadTags makes. `true` turns the names
// into toggles of the POI's tag list.
engine::Routine CreatePoi::descargarEtiquetasPoi() {
    return downloadTags(shell::api::poiTags(shell::Web::SystemLanguage),
                        "Descargando etiquetas punto de interes ...", true);
}

// With `false` the names are only stored, since the lists they belong to are made later, one with
// each content card.
engine::Routine CreatePoi::descargarEtiquetasContenido() {
    return downloadTags(shell::api::contentTags(shell::Web::SystemLanguage),
                        "Descargando etiquetas contenido ...", false);
}

// `command` and `progress` are taken by value, so they live in the routine and stay valid across
// its waits.
engine::Routine CreatePoi::downloadTags(shell::api::Command command, std::string progress, bool poiTags) {
    auto request = services::of(*this).http().post(command.url(), command.form);
    const shell::LoadingPanelParts panel = shell::LoadingPanelParts::find(*LoadingPanel);
    panel.panel->setActive(false);
    while (!request.done()) {
        co_await engine::nextFrame();
        panel.turnSpinner(engine().time().deltaTime);
        panel.setLabel(progress);
    }
    if (request->failed()) {
        engine().log().error(shell::kLoginFailureLogPrefix + request->error());
        panel.setMessage(request->error());
        co_return;
    }
    const std::string reply = text::trim(request->text());
    // An empty reply means there are no tags to add and ends the routine without a message.
    if (reply.empty()) co_return;
    engine().log().info(engine::clippedForLog(reply));
    auto tags = readTags(reply, tagLimit);
    // An unreadable reply is only logged, so the form stays usable without these tags.
    if (!tags) {
        engine().log().info("No se pueden leer las etiquetas: " + tags.error());
        co_return;
    }
    // Zero is false, so nothing is logged when all tags fit. With a limit of 100 and 103 tags in
    // the reply, the log says that 3 are left out.
    if (const std::size_t leftOut = tags.value().leftOut)
        engine().log().info((leftOut == 1 ? "Se deja fuera 1 etiqueta"
                                          : "Se dejan fuera " + std::to_string(leftOut) + " etiquetas") +
                            " de la respuesta, que tiene más de " + std::to_string(tagLimit));
    for (const NameTag& tag : tags.value().value) {
        if (poiTags && ContenedorEtiquetasPoi) {
            addTagToggle(*ContenedorEtiquetasPoi, tag.nombre);
        } else if (!poiTags) {
            etiquetasContenido.push_back(tag.nombre);
        }
    }
    // The layout is rebuilt once after the loop and not for each toggle.
    if (poiTags) rebuild(ContenedorEtiquetasPoi);
}

// The prefab function makes the toggle under `parent`. Without a prefab nothing is added, and
// without a label the toggle keeps the text it came with.
void CreatePoi::addTagToggle(engine::Object& parent, const std::string& name) {
    if (!prefabEtiqueta) return;
    engine::Object& toggle = prefabEtiqueta(parent);
    if (engine::Object* label = toggle.childAt(1))
        if (auto* text = label->component<ui::Text>()) text->setText(name);
}

// Null for a word that is not in the table; otherwise a pointer into the static table, which stays
// valid.
const CreatePoi::CardType* CreatePoi::typeOf(const std::string& tipo) const {
    for (const CardType& type : cardTypes())
        if (tipo == type.tipo) return &type;
    return nullptr;
}

// Makes one card of the given type and adds it to that type's list. An unknown type, a missing
// container or a missing prefab makes the call do nothing.
void CreatePoi::agregarContenido(const std::string& tipo) {
    const CardType* type = typeOf(tipo);
    engine::Object* container = type ? this->*type->container : nullptr;
    if (!type || !container || !prefabContenido) return;
    engine::Object& card = prefabContenido(*container);
    if (engine::Object* tagList = tagListOf(card)) {
        // Uses the names that have arrived so far; tags downloaded later are not added to this
        // card.
        for (const std::string& name : etiquetasContenido) addTagToggle(*tagList, name);
        rebuild(tagList);
    }
    engine::Object* header = card.childAt(0);
    if (engine::Object* title = header ? header->childAt(0) : nullptr)
        if (auto* text = title->component<ui::Text>()) text->setText(type->title);
    if (auto* input = inputAt(card, 1); input && input->placeholder)
        input->placeholder->setText(type->descriptionPrompt);
    if (auto* input = inputAt(card, 2); input && input->placeholder)
        input->placeholder->setText(type->contentPrompt);
    // A reference to the member vector and not a copy: the delete button's listener captures it,
    // and the card has to leave the real list when clicked.
    std::vector<engine::Object*>& list = this->*type->list;
    if (engine::Object* remove = header ? header->childAt(1) : nullptr)
        if (auto* button = remove->component<ui::Button>())
            button->onClick.setListener(
                *this, [this, card = &card, &list, container] { deleteCard(card, list, container); });
    // The place in this list decides the order in which contents are sent and the number used in
    // error messages.
    list.push_back(&card);
    rebuild(container);
}

void CreatePoi::deleteCard(engine::Object* card, std::vector<engine::Object*>& list,
                           engine::Object* container) {
    // The pointer leaves the list before the card is destroyed, because readContents dereferences
    // each entry.
    std::erase(list, card);
    card->destroyNow();
    rebuild(container);
}

void CreatePoi::OnMapClick(const map::GeoPoint& point) {
    if (!mapView) return;
    // Counted before the old markers go, so the label moves on from them: an empty map gives
    // "Posicion 1", and a map with one marker gives "Posicion 2". One marker is left after each
    // click.
    const std::size_t count = mapView->markers().size();
    while (!mapView->markers().empty()) mapView->removeMarker(*mapView->markers().front());
    mapView->addMarker(point, nullptr, "Posicion " + std::to_string(count + 1));
    // The fields are written as the device writes numbers, perhaps with a decimal comma;
    // readCoordinate takes either sign.
    const text::NumberCulture culture = text::deviceCulture();
    if (latitude) latitude->setText(text::formatGeneral(point.lat, 15, culture));
    if (longitude) longitude->setText(text::formatGeneral(point.lng, 15, culture));
}

// Adds a picture card and wires its buttons: child 1 picks from the gallery, child 2 opens the
// camera and child 3 deletes the card. Child 0 shows the picture.
void CreatePoi::agregarImagen() {
    if (!prefabImagenAR || !ContenedorARImages) return;
    engine::Object& card = prefabImagenAR(*ContenedorARImages);
    imagenesAR.push_back(&card);
    engine::Object* pictureObject = card.childAt(0);
    ui::RawImage* picture = pictureObject ? pictureObject->component<ui::RawImage>() : nullptr;
    // `bind` refers to the local `card`, which is enough as it is used only within this call; the
    // actions given to it outlive the call and so capture pointers by value.
    const auto bind = [this, &card](std::size_t index, std::function<void()> action) {
        if (engine::Object* child = card.childAt(index))
            if (auto* button = child->component<ui::Button>())
                button->onClick.setListener(*this, std::move(action));
    };
    bind(1, [this, picture] { startRoutine(seleccionarImagenCarrete(picture)); });
    bind(2, [this, picture] { abrirCamara(picture); });
    bind(3, [this, card = &card] { eliminarImagenAR(card); });
    rebuild(ContenedorARImages);
}

// The pick may come after its card was deleted: its picture is then not there to fill.
engine::Routine CreatePoi::seleccionarImagenCarrete(ui::RawImage* imagen) {
    co_await engine::endOfFrame();
    if (!imagen) co_return;
    // Held as a reference that can tell when its object is gone, because the picker may answer
    // many frames later.
    const engine::ObjectRef card(imagen->object().parent());
    gallery::Gallery& gallery = services::of(*this).gallery();
    const gallery::Permission permission =
        gallery.pickImage(*this, "Select a PNG image", "image/png",
                          [this, card](const std::optional<std::filesystem::path>& path) {
                              engine().log().info("Image path: " + (path ? path->string() : std::string()));
                              // No path means that nothing was picked, and the card keeps what it
                              // shows.
                              if (path) startRoutine(cargarImagenCarrete(card, *path));
                          });
    engine().log().info("Permission result: " + std::string(gallery::permissionName(permission)));
}

engine::Routine CreatePoi::cargarImagenCarrete(engine::ObjectRef card, std::filesystem::path path) {
    const media::ImageDecode load = services::of(*this).gallery().loadImage(path);
    co_await load;
    // A picture that cannot be decoded is only logged, and the card keeps its earlier one.
    if (load.failed()) {
        engine().log().info("Couldn't load texture from " + path.string());
        engine().log().info(load.error());
        co_return;
    }
    showPicture(card, load.texture());
}

// Finds the image again through child 0 of the card instead of trusting a pointer kept from before
// a wait. An empty reference, or a card destroyed meanwhile, ends it without effect.
void CreatePoi::showPicture(const engine::ObjectRef& card, engine::TexturePtr texture) {
    engine::Object* alive = card.get();
    engine::Object* picture = alive ? alive->childAt(0) : nullptr;
    if (auto* image = picture ? picture->component<ui::RawImage>() : nullptr)
        image->texture = std::move(texture);
}

void CreatePoi::abrirCamara(ui::RawImage* image) {
    // Two records of one target: ScreenShot compares this pointer to know whether its target is
    // still the current one, and fills the picture through the card reference.
    arImage = image;
    arImageCard_ = engine::ObjectRef(image ? image->object().parent() : nullptr);
    if (createPoiScene) createPoiScene->setActive(false);
    if (PictureScene) PictureScene->setActive(true);
}

void CreatePoi::takeScreenShot() {
    // Hidden before the routine starts, so that the frame it waits for is drawn without the
    // controls.
    if (UI) UI->setActive(false);
    startRoutine(ScreenShot(arImage));
}

// A file or album copy that cannot be written is logged; the card then takes the capture held in memory.
engine::Routine CreatePoi::ScreenShot(ui::RawImage* target) {
    // Copied before the first wait, so a closeScreenshot during the capture does not lose the
    // card. `target` is only compared and not dereferenced.
    const engine::ObjectRef card = target == arImage ? arImageCard_ : engine::ObjectRef();
    // The capture has to wait until a frame without the UI has been drawn.
    co_await engine::endOfFrame();
    auto capture = std::make_shared<engine::Texture>(engine().captureScreen());
    services::Services& services = services::of(*this);
    const std::string name = screenshotName(services.now());
    capture->name = name;
    const std::filesystem::path folder = services.privateDataFolder() / "screenshots";
    const std::filesystem::path file = folder / name;
    // The file is written only once its folder exists; `written` keeps whichever step failed and
    // later decides whether the file is read back.
    text::Result<void> written = files::ensureFolder(folder);
    if (written) written = files::writeFileReplacing(file, media::encodePng(*capture));
    if (!written) engine().log().info("No se pudo guardar la captura: " + written.error());
    // Tried whether or not the private file was written; neither copy depends on the other.
    if (auto saved = services.gallery().saveToAlbum(*capture, kScreenshotAlbum, name); !saved)
        engine().log().info("No se pudo guardar la captura en la galeria: " + saved.error());
    // The screens are switched back before the reload is awaited and also after a failed write, so
    // the user does not wait on a hidden interface.
    if (UI) UI->setActive(true);
    if (PictureScene) PictureScene->setActive(false);
    if (createPoiScene) createPoiScene->setActive(true);
    // The capture in memory is the fallback; the file read back takes its place only when both the
    // write and the decoding succeed.
    engine::TexturePtr picture = capture;
    if (written) {
        const media::ImageDecode reload = services.gallery().loadImage(file);
        co_await reload;
        if (!reload.failed()) picture = reload.texture();
    }
    showPicture(card, std::move(picture));
}

// Leaves the camera without a picture. With the target cleared, a capture started from here on
// finds an empty card reference and fills nothing.
void CreatePoi::closeScreenshot() {
    arImage = nullptr;
    arImageCard_ = {};
    if (createPoiScene) createPoiScene->setActive(true);
    if (PictureScene) PictureScene->setActive(false);
}

void CreatePoi::eliminarImagenAR(engine::Object* card) {
    // Removed from the list first, because readArImages dereferences each entry. A gallery pick
    // still under way for this card then finds its reference empty.
    std::erase(imagenesAR, card);
    card->destroyNow();
    rebuild(ContenedorARImages);
}

}  // namespace authoring
