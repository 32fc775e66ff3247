#pragma once
// A short message strip that slides 60 points down from above the top edge,
// stays, and slides back up while fading out, then removes itself: black and
// half transparent for good news, red for bad.
#include <string>

namespace eng {
class Node;
} // namespace eng

class ShowToast {
public:
    // Shows `text` on `parent` for `duration` seconds; `ok` picks the colour.
    static void ShowText(eng::Node* parent, const std::string& text, float duration, bool ok);
    // Removes `node` from its parent with clean-up.
    static void removeToast(eng::Node* node);
};
