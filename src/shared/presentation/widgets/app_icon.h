#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

// The program's own icon glyphs, drawn on a 24-unit grid in any colour and size. Widgets keep the glyph
// rather than a finished QIcon so they can repaint it in the theme colour in force.
enum class AppIcon {
    none,
    home,
    quiz,
    stackedCards,
    gameController,
    chart,
    bell,
    help,
    checklist,
    settings,
    adminShield,
    shield,
    arrowLeft,
    arrowRight,
    doubleArrowLeft,
    doubleArrowRight,
    logout,
    check,
    person,
    school,
    storage,
    tune,
    palette,
    speaker,
    book,
    importExport,
    backup,
    systemUpdate,
    save,
    checkCircle,
    refresh,
    sync,
    editNote,
    error,
    info,
    folder,
    download,
    history,
    play,
    timer,
    equalizer,
    radioEmpty,
    menu,
    warning,
    swap,
    hexagonGrid,
    signIn,
    groups,
    sparkles,
    swapArrows,
    eye,
    institution,
    heartOutline,
    globe,
    source,
    speakerOff,
    add,
    flag,
    heart,
    heartFilled,
    edit,
    search,
};

// filled: the solid variant (a current sidebar entry); mirrored: flipped for right-to-left where the
// glyph has a direction of its own (the sign-out arrow leaves toward the reading end).
void paintAppIcon(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color, bool filled = false,
                  bool mirrored = false);

// A resolution-independent QIcon of the glyph; the disabled mode draws it faded.
QIcon makeAppIcon(AppIcon icon, const QColor &color, bool filled = false, bool mirrored = false);
