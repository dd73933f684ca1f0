/*
 * Builds the POI authoring screen as a tree of objects and fills the pointers and templates that
 * CreatePoi works with. buildCreatePoiScene makes the component first, then passes it to the form
 * and picture builders, which add widgets under the canvas, store their addresses in the component
 * and bind button clicks to its methods. The tag, image card and content card builders are not run
 * here. They are handed over as templates, to be called with a parent when a new object is wanted.
 */
#include "authoring/scene.h"

#include <string>

#include "authoring/create_poi.h"
#include "platform/map/map_view.h"
#include "platform/ui/builders.h"
#include "shell/scene.h"

namespace authoring {
namespace {

using engine::Object;

// Barcelona, where the demo's places are.
constexpr map::GeoPoint kStartCentre{2.1686, 41.3874};
constexpr double kStartZoom = 14;
constexpr float kCardHeight = 160;
constexpr float kTagHeight = 30;
constexpr float kImageCardHeight = 120;

// Returns the new container, not the parent, so callers can keep its address or nest further. The
// height starts at 0 because nothing is stacked in it yet.
Object& stacked(Object& parent, const char* name) {
    Object& container = parent.addChild(name);
    container.addComponent<ui::RectTransform>().height = 0;
    container.addComponent<ui::LayoutGroup>();
    return container;
}

// The tag toggle: the toggle on the object, its check mark at child 0 and its name's label at child 1.
Object& tagToggle(Object& parent) {
    Object& tag = parent.addChild("Etiqueta");
    tag.addComponent<ui::Toggle>();
    tag.addComponent<ui::RectTransform>().height = kTagHeight;
    // Creation order sets the child indexes, so a child added ahead of these two would shift both.
    ui::addImage(tag, "Checkmark", "checkmark");
    ui::addText(tag, "Label");
    return tag;
}

// The AR image card: picture, gallery button, camera button, delete button.
Object& imageCard(Object& parent) {
    // Unlike the form's buttons, these get no click handler here. Whoever builds a card from the
    // template has to bind them for that card.
    Object& card = parent.addChild("ImagenAR");
    card.addComponent<ui::RectTransform>().height = kImageCardHeight;
    ui::addRawImage(card, "Imagen");
    ui::addButton(card, "ButtonGaleria", "Galería");
    ui::addButton(card, "ButtonCamara", "Cámara");
    ui::addButton(card, "ButtonEliminar", "Eliminar");
    return card;
}

// The content card: a header (title, delete button), the description and content fields, and the tag
// area whose tag list lies at "EtiquetasList/Scroll View/Viewport/Content".
Object& contentCard(Object& parent) {
    Object& card = parent.addChild("Contenido");
    card.addComponent<ui::RectTransform>().height = kCardHeight;
    // The title and delete button sit one level below the card, inside the header, while the two
    // input fields are direct children of the card.
    Object& header = card.addChild("Header");
    ui::addText(header, "Title");
    ui::addButton(header, "ButtonEliminar", "Eliminar");
    ui::addInputField(card, "InputDescripcion");
    ui::addInputField(card, "InputContenido");
    Object& tags = card.addChild("Etiquetas");
    // Only the innermost object gets the layout group. The three around it are plain objects that
    // make up the path to the list, so renaming one changes that path.
    stacked(tags.addChild("EtiquetasList").addChild("Scroll View").addChild("Viewport"), "Content");
    return card;
}

ui::ToggleGroup& rightsGroup(Object& parent, const char* name, const char* everyone) {
    Object& groupObject = parent.addChild(name);
    ui::ToggleGroup& group = groupObject.addComponent<ui::ToggleGroup>();
    ui::Toggle& all = ui::addToggle(groupObject, everyone, "Todos", true);
    ui::Toggle& onlyMe = ui::addToggle(groupObject, "RadioButtonSoloYo", "Solo yo", false);
    all.setGroup(&group);
    onlyMe.setGroup(&group);
    return group;
}

// Widgets become children of the form in the order of these calls. The click handlers hold `host`
// by reference, so the component must outlive the buttons.
void buildForm(Object& canvas, CreatePoi& host) {
    Object& form = canvas.addChild("createPoiScene");
    host.createPoiScene = &form;
    ui::addText(form, "Title", "Crear punto de interés");
    host.poiName = &ui::addInputField(form, "InputNombre", "Nombre del punto de interés");
    host.visualization = &rightsGroup(form, "Visualizacion", "RadioButtonTodos");
    host.edition = &rightsGroup(form, "Edicion", "RadioButtonTodos");
    host.ContenedorEtiquetasPoi = &stacked(form, "ContenedorEtiquetasPoi");
    host.ContenedorARImages = &stacked(form, "ContenedorARImages");
    ui::addButton(form, "ButtonAddImagen", "Agregar imagen AR").onClick.bind([&host] {
        host.agregarImagen();
    });
    host.latitude = &ui::addInputField(form, "InputLatitud", "Latitud");
    host.longitude = &ui::addInputField(form, "InputLongitud", "Longitud");
    // The three arrays run in parallel and the loop takes its length from `words`, so a new
    // content type needs an entry at the same index in each. For i = 1 the button is
    // "ButtonAdd-imagen", captioned "Agregar imagen", and its container goes into
    // ContenedorImagenes.
    engine::Object* CreatePoi::*containers[] = {&CreatePoi::ContenedorAudios, &CreatePoi::ContenedorImagenes,
                                                &CreatePoi::ContenedorVideos, &CreatePoi::ContenedorModelos,
                                                &CreatePoi::ContenedorWebs,   &CreatePoi::ContenedorTextos};
    const char* names[] = {"ContenedorAudios",  "ContenedorImagenes", "ContenedorVideos",
                           "ContenedorModelos", "ContenedorWebs",     "ContenedorTextos"};
    const char* words[] = {"audio", "imagen", "video", "modelo", "web", "texto"};
    for (std::size_t i = 0; i < std::size(words); ++i) {
        // Each handler captures its own copy of the word, which stays valid after the loop has
        // ended.
        const std::string word = words[i];
        ui::addButton(form, "ButtonAdd-" + word, "Agregar " + word).onClick.bind([&host, word] {
            host.agregarContenido(word);
        });
        host.*containers[i] = &stacked(form, names[i]);
    }
    ui::addButton(form, "ButtonCreatePoi", "Crear punto de interés").onClick.bind([&host] {
        host.crearPuntoInteres();
    });
    shell::addNavigationButton(form, "ButtonBack", "Volver", shell::kMenuScene);
}

void buildPictureView(Object& canvas, CreatePoi& host) {
    Object& pictures = canvas.addChild("PictureScene");
    host.PictureScene = &pictures;
    // The controls have a parent of their own, so they can be switched off while the picture view
    // itself stays active.
    Object& controls = pictures.addChild("UI");
    host.UI = &controls;
    ui::addButton(controls, "ButtonScreenshot", "Capturar").onClick.bind([&host] { host.takeScreenShot(); });
    ui::addButton(controls, "ButtonCerrar", "Cerrar").onClick.bind([&host] { host.closeScreenshot(); });
    // The screen opens on the form, so the picture view starts hidden.
    pictures.setActive(false);
}

}  // namespace

void buildCreatePoiScene(engine::Scene& scene) {
    Object& canvas = scene.addObject("Canvas");
    auto& host = scene.addObject("CreatePoi").addComponent<CreatePoi>();
    buildForm(canvas, host);
    buildPictureView(canvas, host);
    Object& mapObject = scene.addObject("Map");
    host.mapView = &mapObject.addComponent<map::MapView>();
    // The point is given longitude first, then latitude.
    host.mapView->setCenter(kStartCentre, kStartZoom);
    host.LoadingPanel = &shell::addLoadingPanel(canvas);
    // The templates are plain functions without state, so each call builds a fresh, independent
    // object.
    host.prefabEtiqueta = tagToggle;
    host.prefabImagenAR = imageCard;
    host.prefabContenido = contentCard;
}

}  // namespace authoring
