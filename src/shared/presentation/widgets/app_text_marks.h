#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

#ifdef Q_MOC_RUN
// moc reads this tree's headers alone: it is told of Qt's interface here.
Q_DECLARE_INTERFACE(QTextObjectInterface, "org.qt-project.Qt.QTextObjectInterface")
#endif

// The signs the program's texts carry and a machine's fonts may lack ("⛔ " before a blocking note, "⚠ " before a
// warning, " ✓" after a correct option): where the fonts a text resolves have no glyph for one, the kit's glyph is
// drawn in its place, in the text's colour, and the text itself keeps the sign.
class AppTextMarks : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Puts the kit's glyph in place of each sign of the document that its default font draws as a missing glyph.
    static void drawMissingMarks(QTextDocument &document);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    explicit AppTextMarks(QObject *parent);
};
