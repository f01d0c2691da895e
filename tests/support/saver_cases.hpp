// The cases of the tests that end running savers: every registered module, every input a user
// gives a saver, and where on the screen the pointer is when it comes.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <X11/Xlib.h>  // after gtest: Xlib defines None

namespace savercases {

struct ModuleCase {
    std::string name;
    bool rendered;  // a model: it draws on a render thread
};

void PrintTo(const ModuleCase& module, std::ostream* out);
// The registry's modules, in its order.
std::vector<ModuleCase> registeredModules();
// The module's name in letters and digits only, as a test's name takes it.
std::string caseName(const ::testing::TestParamInfo<ModuleCase>& info);

// A key, or a press and release of a mouse button in X's numbers: 1 to 3 are the buttons, 4 and
// 5 the wheel, which ends no saver (a key then does).
struct Input {
    const char* name;
    unsigned button;  // 0: the key
    bool ends;
};
inline constexpr Input inputs[] = {{"key", 0, true},      {"button 1", 1, true},  {"button 2", 2, true},
                                   {"button 3", 3, true}, {"wheel up", 4, false}, {"wheel down", 5, false}};

// Moves the pointer to (x, y) of the screen, X's coordinates, and gives the input there.
void give(Display* display, const Input& input, int x, int y);

// The scene: the middle of the screen, with every model filling it ("Scale" 1). The margin: near a
// corner, outside a model's scene of half the screen's size ("Scale" 2), in the middle. The slide
// show always fills the screen: it has no margin.
struct Place {
    const char* name;
    bool onScene;
    long scale;
};
inline constexpr Place places[] = {{"scene", true, 1}, {"margin", false, 2}};
// The point of the place on the display's screen, X's coordinates.
void placePoint(Display* display, const Place& place, int& x, int& y);
// Writes "Scale" of the place and "Reposition" 0 (never moved) for every model into the settings
// file in the working directory.
void placeScenes(const Place& place);

// The windows under (x, y) of the screen, from the top-level one down to the deepest.
std::vector<Window> windowsAt(Display* display, int x, int y);

}  // namespace savercases
