#pragma once
// The photo the finales take, shared by the show finale and the red carpet:
// the layer's buttons go, a white flash fades out (6 a frame from 255) with
// the shutter sound on its 20th step, and 0.2 s after the 41st the running
// scene is captured into a window-sized picture and offered in the score view.
// The buttons come back with the score view; the flash stays at its last,
// nearly transparent opacity until the next photo (it is in the capture).
//
// A plain member of its layer: it schedules on the layer and adds the flash
// to it, so both stop with the layer.
#include <string>
#include <vector>

namespace eng {
class Layer;
class LayerColor;
class Node;
} // namespace eng

class FinalePhoto {
public:
    // `layer` owns the flash and the timers; `backgroundName` goes to the score view.
    void attach(eng::Layer* layer, std::string backgroundName) { m_layer = layer; m_backgroundName = std::move(backgroundName); }
    // The buttons hidden from the press until the capture.
    void setButtons(std::vector<eng::Node*> buttons) { m_buttons = std::move(buttons); }

    // The photo button's press.
    void onSave();
    // One step of the flash; the shutter at exactly 135, the capture scheduled at 9 or less.
    void onFadeOutLayer(float dt);
    // Captures the running scene and shows the score view.
    void onToNextScene(float dt);

    eng::LayerColor* getFlashLayer() const { return m_flash; }

private:
    eng::Layer* m_layer = nullptr;
    std::string m_backgroundName;
    std::vector<eng::Node*> m_buttons; // children of the layer
    eng::LayerColor* m_flash = nullptr; // child of the layer, from the first photo on
};
