#pragma once

#include <QString>

#include <functional>

// The request id of a creation the user may have to send again: the same content keeps its id until the backend has
// confirmed the creation, so a repeat after a lost answer finds what the first call made instead of making a second.
// New content, or a confirmed creation, takes a new id.
class CreationRequestId
{
public:
    // The id to send with this content: a new uuid, or what makeId gives when one is passed.
    QString idFor(const QString &content, const std::function<QString()> &makeId = {});
    // The creation was confirmed: the next content, even the same text, is a new creation.
    void confirm();

private:
    QString m_content;
    QString m_id;
};
