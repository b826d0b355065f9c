#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The subject section's choices and selection. Catalog rows are kept exactly as the backend returned them
// (keys id, stage, grade, period, subject) and turned into text only to compare and to show; selection entries
// that came from the teacher's saved rows also carry user_subject_id and is_active.
struct SubjectSelection {
    QString selectedStage;
    QString selectedGrade;
    QString selectedPeriod;
    QString activeCatalogId; // the catalog id that was active at the last load
    QList<QJsonObject> catalogRows; // in the order the backend returned them
    QStringList stages;
    QStringList grades;
    QStringList periods;
    QList<QJsonObject> subjects; // the rows on offer for the three choices, ascending by subject
    QList<QJsonObject> selectedSubjects;

    // The state after a load: the selection is every catalog row a saved row refers to, in catalog order; the
    // choices are those of the active subject (empty without one). Saved rows of entries missing from the catalog
    // are left out.
    static SubjectSelection fromLoad(QList<QJsonObject> catalogRows, const QList<QJsonObject> &userRows);

    // Each keeps the selection; a changed stage or grade empties the subjects on offer until a period is chosen.
    void chooseStage(const QString &stage);
    void chooseGrade(const QString &grade);
    void choosePeriod(const QString &period);

    bool isSelected(const QJsonObject &row) const;
    // Adds the row at the end, or removes every entry with its id.
    void toggleSubject(const QJsonObject &row);

    // The catalog ids of the selection, in its order.
    QStringList selectedCatalogIds() const;
    // The subject a save makes active: the one active at the last load while it is still chosen, else the first.
    QString activeCatalogIdForSave() const;

    // What tells the row apart from another active entry of the same stage, grade, period and subject (its track,
    // its version, where they differ: "المسار: علمي • الإصدار: 2024"); empty when no other entry shares its name.
    QString distinction(const QJsonObject &row) const;

    // A value's text form; a missing value is the empty text.
    static QString textOf(const QJsonObject &row, QStringView key);
    // The non-blank texts of the key, once each, ascending.
    static QStringList distinctTexts(const QList<QJsonObject> &rows, QStringView key);
};
