#pragma once

// The sizes the screens are drawn with, by role rather than by number, so that a new screen picks the same steps as
// the ones before it. Pixel sizes (the program scales nothing itself), for chromeFont() and pixelFont().
namespace AppFontSize {
inline constexpr int micro = 9; // a caption squeezed into a badge
inline constexpr int tiny = 11;
inline constexpr int caption = 12; // chips, pills, small labels
inline constexpr int small = 13; // notes and secondary lines
inline constexpr int body = 14; // the default for text and buttons
inline constexpr int bodyLarge = 15; // card and tile titles, messages
inline constexpr int label = 16; // large buttons, emphasised lines
inline constexpr int subheading = 17;
inline constexpr int heading = 18;
inline constexpr int headingLarge = 19;
inline constexpr int title = 20;
inline constexpr int titleMedium = 21;
inline constexpr int titleLarge = 22; // section and dialog titles
inline constexpr int display = 24;
inline constexpr int displayLarge = 26;
inline constexpr int hero = 28; // an overlay's headline
inline constexpr int heroLarge = 40;
inline constexpr int brand = 54;
} // namespace AppFontSize

// Corner radii of rounded boxes. A pill (height / 2) is not on the scale: it follows its box's height.
namespace AppRadius {
inline constexpr int hairline = 1;
inline constexpr int tiny = 2;
inline constexpr int small = 4;
inline constexpr int control = 12; // buttons, inputs, status boxes
inline constexpr int tile = 14; // tiles, notes, filled game buttons
inline constexpr int card = 16; // cards, message cards, badges
inline constexpr int panel = 20; // large cards and tinted headers
inline constexpr int sheet = 28;
} // namespace AppRadius
