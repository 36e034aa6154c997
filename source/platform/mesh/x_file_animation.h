#pragma once
// A ".x" file's animation sets as the engine's (used by the ".x" reader only).
namespace mesh {

class AnimationController;
struct XDocument;
struct XFrame;

// Every animation set of the file as a set of the controller, in file order, each animated frame
// of root registered once as an output; animations of frames root lacks are left out. Frames are
// found through a name index made once. The sets leave the document.
void readAnimationSets(XDocument& document, XFrame& root, AnimationController& controller);

} // namespace mesh
