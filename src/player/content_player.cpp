/*
 * Builds the content menu of a place and forwards the other operations to the player's parts.
 * cargarContenidos shows a button for each list that has items; pressing one starts the
 * description query, which fills DropdownElementos, and a choice there runs reproducirContenidos.
 * The parts reach each other through these forwarding methods, as DescriptionQuery does when it
 * starts its own routine and playback. Leaving, resetting or reopening the menu stops playback
 * first.
 */
#include "player/content_player.h"

#include "platform/engine/engine.h"

namespace player {

// One set of settings shared by all ContentPlayer instances.
PlayerSettings ContentPlayer::settings;

void ContentPlayer::initialisePlayer() {
    loading_.find();
    playback_.find();
    bar_.find();
    modelView_.find();
}

// The menu -----------------------------------------------------------------------------------------------

void ContentPlayer::cargarContenidos(const std::string& poiName) {
    // Stops what still plays and empties the dropdowns, so nothing of the previous place stays
    // beside the new menu.
    if (host_.resetBeforeMenu) reiniciarContenidos();
    MenuOptions->setActive(true);
    // Child 0 of the menu holds the buttons by position: 0 to 6 match kContentTypes and 7 closes
    // the menu. Changing the order in the scene or in the table alone would tie buttons to the
    // wrong lists.
    engine::Object& buttons = MenuOptions->child(0);
    // Hides the type buttons first, because the loop below only shows buttons; one left from an
    // earlier place would otherwise stay visible although its list is now empty.
    for (std::size_t i = 0; i < kContentTypes.size(); ++i) buttons.child(i).setActive(false);
    buttons.child(kCloseButton).setActive(true);
    ui::Button& close = *buttons.child(kCloseButton).component<ui::Button>();
    if (!contents) {
        PlayOptions->setActive(false);
        // A first hand-over without contents still lets the menu be closed.
        if (close.onClick.addedCount() == 0)
            close.onClick.setListener(*this, [this] { hacerNuevoReconocimiento(); });
        // The host's step runs on this early way out too, so afterMenuBuilt follows each
        // hand-over, with or without contents.
        afterMenuBuilt(poiName);
        return;
    }
    if (host_.logHasContents) engine().log().info("si tiene contenidos");
    for (std::size_t i = 0; i < kContentTypes.size(); ++i) {
        const ContentType& type = kContentTypes[i];
        // Points at the player's own list rather than a copy, so a press reads the list as it is
        // then, including items changed since the menu was built.
        const std::vector<std::string>* list = &(this->*type.items);
        if (list->empty()) continue;
        buttons.child(i).setActive(true);
        // The type word and place name are captured by value, since poiName is a reference that
        // may not outlive this call.
        buttons.child(i).component<ui::Button>()->onClick.setListener(
            *this, [this, list, word = std::string(type.word), poiName] {
                agregarContenidosDropdown(list, word, poiName);
            });
    }
    close.onClick.setListener(*this, [this] { hacerNuevoReconocimiento(); });
    afterMenuBuilt(poiName);
}

void ContentPlayer::emptyDropdowns() {
    DropdownElementos->clearOptions();
    DropdownAnimaciones->clearOptions();
    DropdownElementos->object().setActive(false);
    DropdownAnimaciones->object().setActive(false);
}

// Closes the menu for a new scan. The host's onMenuClosed runs while the dropdowns still hold
// their entries; they are emptied after it.
void ContentPlayer::hacerNuevoReconocimiento() {
    pausarContenidos();
    MenuOptions->setActive(false);
    onMenuClosed();
    emptyDropdowns();
}

// Unlike hacerNuevoReconocimiento, this leaves the menu's visibility alone and does not call
// onMenuClosed.
void ContentPlayer::reiniciarContenidos() {
    pausarContenidos();
    emptyDropdowns();
}

// Returns from the play view to the menu without calling emptyDropdowns, so this step does not
// discard the entries of the last query.
void ContentPlayer::mostrarContenidos() {
    pausarContenidos();
    MenuOptions->setActive(true);
    PlayOptions->setActive(false);
}

// The parts' operations ----------------------------------------------------------------------------------

void ContentPlayer::agregarContenidosDropdown(const std::vector<std::string>* contenidos,
                                              const std::string& tipoContenido, const std::string& poiName) {
    query_.start(contenidos, tipoContenido, poiName);
}

engine::Routine ContentPlayer::consultarDescripcionContenidos(
    std::string tipoContenido, std::string nombrePunto,
    std::shared_ptr<std::vector<std::string>> tipoContenidos, const std::vector<std::string>* contenidos) {
    // The strings and the shared vector are moved on, but contenidos stays a plain pointer: its
    // list must live as long as the routine uses it.
    return query_.run(std::move(tipoContenido), std::move(nombrePunto), std::move(tipoContenidos),
                      contenidos);
}

engine::Routine ContentPlayer::reproducirContenidos(std::string tipoContenido,
                                                    const std::vector<std::string>* contenidos,
                                                    std::string poiName) {
    return playback_.play(std::move(tipoContenido), contenidos, std::move(poiName));
}

void ContentPlayer::pausarContenidos() {
    // Goes through Playback::stop, not through the pause operations behind pausarAudio and
    // pausarVideo.
    playback_.stop();
}

void ContentPlayer::iniciarAudio(media::AudioSource* audio, engine::Object* pausa, engine::Object* inicio,
                                 engine::Object* parar) {
    playback_.startAudio(audio, pausa, inicio, parar);
}

void ContentPlayer::pausarAudio(media::AudioSource* audio, engine::Object* pausa, engine::Object* inicio,
                                engine::Object* parar) {
    playback_.pauseAudio(audio, pausa, inicio, parar);
}

void ContentPlayer::pararAudio(media::AudioSource* audio, engine::Object* pausa, engine::Object* inicio,
                               engine::Object* parar) {
    playback_.stopAudio(audio, pausa, inicio, parar);
}

void ContentPlayer::iniciarVideo(media::VideoSitePlayer* video, engine::Object* pausa, engine::Object* inicio,
                                 engine::Object* parar, bool youtube, const std::string& url) {
    playback_.startVideo(video, pausa, inicio, parar, youtube, url);
}

void ContentPlayer::iniciarVideo(media::VideoSitePlayer* video, engine::Object* pausa, engine::Object* inicio,
                                 engine::Object* parar, bool youtube) {
    playback_.startVideo(video, pausa, inicio, parar, youtube, {});
}

void ContentPlayer::pausarVideo(media::VideoSitePlayer* video, engine::Object* pausa, engine::Object* inicio,
                                engine::Object* parar, bool youtube) {
    playback_.pauseVideo(video, pausa, inicio, parar, youtube);
}

void ContentPlayer::pararVideo(media::VideoSitePlayer* video, engine::Object* pausa, engine::Object* inicio,
                               engine::Object* parar, bool youtube) {
    playback_.stopVideo(video, pausa, inicio, parar, youtube);
}

void ContentPlayer::DownloadVideo(const std::string& url, media::VideoPlayer* source) {
    playback_.downloadVideo(url, source);
}

void ContentPlayer::ErrorVideo(media::VideoPlayer& source, const std::string& message) {
    playback_.videoError(source, message);
}

void ContentPlayer::mostrarOcultarSliders(const std::string& opcion) {
    modelView_.showSliders(opcion);
}

void ContentPlayer::escalarObjeto(engine::Object* objeto) {
    // A null object is ignored here, because ModelView takes a reference.
    if (objeto) modelView_.scale(*objeto);
}

void ContentPlayer::rotarObjeto(engine::Object* objeto) {
    if (objeto) modelView_.rotate(*objeto);
}

engine::Routine ContentPlayer::cargarModelo3D(std::filesystem::path url) {
    // Returns the routine for the caller to start; cargarModelo is the direct way, without the
    // wait.
    return modelFile_.waitAndLoad(std::move(url));
}

void ContentPlayer::cargarModelo(const std::filesystem::path& url) {
    modelFile_.load(url);
}

void ContentPlayer::OnLoad(const models::LoadContext&) {
    // The load context is not passed on: ModelFile learns only that the load has finished.
    modelFile_.loaded();
}

void ContentPlayer::OnProgress(const models::LoadContext&, float progress) {
    modelFile_.progressed(progress);
}

void ContentPlayer::OnError(const models::LoadError& obj) {
    modelFile_.failed(obj);
}

void ContentPlayer::FullPostLoadSetup() {
    // PostLoadSetup makes no check of its own, so callers that cannot be sure of a model root
    // should come through here.
    if (modelView_.modelRoot) PostLoadSetup();
}

void ContentPlayer::PostLoadSetup() {
    modelView_.fillAnimations();
}

void ContentPlayer::ejecutarAnimacion(const std::string& animacion) {
    modelView_.playAnimation(animacion);
}

engine::Routine ContentPlayer::obtenerCredencialesSketchfab() {
    return hostedModel_.requestAccount();
}

void ContentPlayer::validarCredencialesSketchfab(const std::string& urlModelo) {
    hostedModel_.askForToken(urlModelo);
}

void ContentPlayer::descargarModeloSketchfab(const std::string& urlModelo) {
    hostedModel_.askForModel(urlModelo);
}

}  // namespace player
