#pragma once

#include <array>

// The type scale: the roles text is drawn in, smallest first. A new screen picks a role, never a number. Pixel sizes
// (the program scales nothing itself), for chromeFont() and pixelFont().
namespace AppType {
inline constexpr int caption = 12; // dates, counters, chips and pills
inline constexpr int note = 13; // field captions, notes and secondary lines
inline constexpr int body = 14; // text, fields and buttons
inline constexpr int label = 15; // the name on a card, tile or row; short messages
inline constexpr int title = 18; // dialog, card and panel titles
inline constexpr int heading = 22; // page and section headings
inline constexpr int display = 28; // an overlay's headline, a printed card's badge

inline constexpr std::array roles{caption, note, body, label, title, heading, display};
} // namespace AppType

// Sizes off the scale, kept because screens are drawn with them and moving one to the nearest role changes what a
// teacher sees. Not for new screens: each names the place it serves.
namespace AppTypeOffScale {
inline constexpr int badgeCount = 9; // a count squeezed into a sidebar badge or a board chip
inline constexpr int fineprint = 11; // version lines and stamps that must stay out of the way
inline constexpr int lead = 16; // the one line a card leads with: a question, a state's message, a large button
inline constexpr int subtitle = 17; // group titles in settings and on home cards, the sign-in tagline
inline constexpr int brandName = 19; // the program's name on the sidebar and the sign-in pages' bar
inline constexpr int pageTitle = 20; // titles of the sign-in pages, support and the games' cards
inline constexpr int overlayTitle = 21; // a reward's title, the number cards' page title
inline constexpr int figure = 24; // a number or name shown large: statistics, the page rail's name
inline constexpr int cardText = 26; // a question on a card, the sign-in title
inline constexpr int lotteryNumber = 30; // the number on a turn lottery's ball
inline constexpr int brandCompact = 36; // the program's name on a short sign-in window
inline constexpr int cardGlyph = 40; // a letter or number that fills a card or a round's portal
inline constexpr int lotteryMark = 44; // the question mark on a turn lottery's ball before the draw
inline constexpr int brand = 54; // the program's name on the sign-in brand panel

inline constexpr std::array sizes{badgeCount,   fineprint,    lead,        subtitle, brandName,
                                  pageTitle,    overlayTitle, figure,      cardText, lotteryNumber,
                                  brandCompact, cardGlyph,    lotteryMark, brand};
} // namespace AppTypeOffScale

// Corner radii of rounded boxes, smallest first. A pill (height / 2) is not on the scale: it follows its box's height.
namespace AppRadius {
inline constexpr int control = 12; // buttons, inputs, status boxes
inline constexpr int tile = 14; // tiles, notes, filled game buttons
inline constexpr int card = 16; // cards, message cards, badges
inline constexpr int panel = 20; // large cards and tinted headers
inline constexpr int page = 24; // a page's rail, the sidebar, the sign-in card
inline constexpr int sheet = 28; // overlay cards

inline constexpr std::array steps{control, tile, card, panel, page, sheet};
} // namespace AppRadius

// Radii off the scale, kept for the same reason as the type's.
namespace AppRadiusOffScale {
inline constexpr int swatch = 8; // a theme's colour dot and its preview badge
inline constexpr int inset = 10; // a box drawn inside a card: an answer, a ticket's status
inline constexpr int chip = 13; // the projector's badges
inline constexpr int roundCard = 18; // home cards, a printed card, the theme preview, a game question's card
inline constexpr int board = 22; // the honeycomb board's frame

inline constexpr std::array radii{swatch, inset, chip, roundCard, board};
} // namespace AppRadiusOffScale
