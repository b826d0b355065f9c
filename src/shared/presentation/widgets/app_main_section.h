#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// The areas of the program, as the sidebar, the home screen's routing and its shortcuts name them.
enum class AppMainSection {
    home,
    questions,
    questionCards,
    games,
    reports,
    notifications,
    support,
    moderationReview,
    admin,
    settings,
};

// So that sections can key sets and hashes.
inline size_t qHash(AppMainSection section, size_t seed = 0)
{
    return qHash(int(section), seed);
}

// Stored and compared by name ("questionCards").
QString appMainSectionName(AppMainSection section);
// Nothing for a text that is not exactly a section's name.
std::optional<AppMainSection> appMainSectionFromName(const QString &name);
