/*
 * Assembles the recognition screen. buildRecognitionScene creates the image target first, because
 * the cloud recognition component keeps its address and the reset button needs the handler
 * attached to it. The canvas, the content host and the controls follow, and the player's interface
 * is then built on that same canvas. Button clicks are bound to lambdas holding references to
 * components, so those components must live as long as the buttons can be clicked.
 */
#include "recognition/scene.h"

#include "platform/engine/renderer.h"
#include "platform/recognition/cloud_recognition.h"
#include "platform/ui/builders.h"
#include "player/scene.h"
#include "recognition/animations_manager.h"
#include "recognition/cloud_content_manager.h"
#include "recognition/cloud_observer_event_handler.h"
#include "recognition/flash.h"
#include "shell/scene.h"

namespace recognition {
namespace {

using engine::Object;

// Returns the tracking component rather than its object; the caller reaches the handler beside it
// through object().
reco::ImageTargetBehaviour& buildImageTarget(engine::Scene& scene) {
    Object& target = scene.addObject("ImageTarget");
    auto& tracking = target.addComponent<reco::ImageTargetBehaviour>();
    target.addComponent<CloudObserverEventHandler>();
    Object& augmentation = target.addChild("Augmentation");
    augmentation.addComponent<engine::Renderer>();
    Object& panel = augmentation.addChild("Panel");
    panel.addComponent<ui::Canvas>();
    panel.addComponent<ui::RectTransform>();
    return tracking;
}

void buildControls(Object& canvas, CloudObserverEventHandler& handler) {
    Object& label = canvas.addChild("namePoi");
    ui::addText(label, "Text");
    ui::addButton(canvas, "ButtonReset", "Nuevo reconocimiento").onClick.bind([&handler] {
        handler.OnReset();
    });
    ui::Button& torch = ui::addButton(canvas, "ButtonFlash", "Linterna");
    Flash& flash = torch.object().addComponent<Flash>();
    torch.onClick.bind([&flash] { flash.botonLinterna(); });
    shell::addNavigationButton(canvas, "ButtonBack", "Volver", shell::kMenuScene);
}

}  // namespace

void buildRecognitionScene(engine::Scene& scene) {
    reco::ImageTargetBehaviour& target = buildImageTarget(scene);
    scene.addObject("CloudRecognition").addComponent<reco::CloudRecoBehaviour>().imageTarget = &target;

    Object& canvas = scene.addObject("Canvas");
    auto& host = scene.addObject("ContentManager").addComponent<CloudContentManager>();
    // The dereference relies on buildImageTarget having attached the handler to the target's own
    // object, not to a child.
    buildControls(canvas, *target.object().component<CloudObserverEventHandler>());
    // Has to follow buildControls, which creates the "namePoi" child looked up here.
    host.namePoi = canvas.find("namePoi");
    player::buildPlayerUi(scene, canvas, host);
    // Needs ARCamera to be set, with a "PositionFor2D" object beneath it, by the time this runs.
    host.ARCamera->find("PositionFor2D")->addComponent<AnimationsManager>();
}

}  // namespace recognition
