/*
 * Builds and reads zip archives for tests, going through a temporary folder because minizip works
 * on file paths. zipOf writes each named part into a new archive and returns its bytes. workbookOf
 * wraps sheet XML and optional shared strings in the smallest set of workbook, relationship and
 * sheet parts, then hands them to zipOf. partOf writes an archive to disk and reads one named part
 * back. Every function returns an empty byte array when a file or zip step fails, so a caller
 * cannot tell a failure from an empty result.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <unzip.h>
#include <zip.h>

#include <utility>

// A zip archive of the given parts: for workbooks shaped by hand. Written with minizip, as the program's own
// writer does.
inline QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &parts)
{
    // The temporary folder is deleted when it goes out of scope, so the archive must be read back
    // into memory before the function returns.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("parts.zip"));
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return {};
    for (const auto &[name, content] : parts) {
        // Zero-initialising the file info leaves each entry's date and attributes at zero; each
        // part is deflated at the default level.
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
            return {};
        zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, and the file is read only after this, so the
    // bytes form a complete zip.
    zipClose(zip, nullptr);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The smallest workbook whose first sheet holds the given sheetData content and shared strings.
inline QByteArray workbookOf(const QByteArray &sheetData, const QByteArray &sharedStrings = {},
                             const QByteArray &sheetName = "ورقة")
{
    // The sheet name is pasted into the attribute as raw bytes, so callers must pass a name that
    // needs no XML escaping.
    const QByteArray workbook
        = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name=")"
        + sheetName + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    // rId1 matches the r:id in the workbook above. The shared strings relationship is listed
    // whether or not that part is added below.
    const QByteArray relationships = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>
</Relationships>)";
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + sheetData + "</sheetData></worksheet>";
    QList<std::pair<QString, QByteArray>> parts{{QStringLiteral("xl/workbook.xml"), workbook},
                                                {QStringLiteral("xl/_rels/workbook.xml.rels"), relationships},
                                                {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
    // An empty argument leaves the part out entirely rather than writing an empty sst element.
    if (!sharedStrings.isEmpty()) {
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                          + sharedStrings + "</sst>"});
    }
    return zipOf(parts);
}

// One part of an archive; empty when it is missing.
inline QByteArray partOf(const QByteArray &archive, const QString &name)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("archive.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(archive);
    file.close();
    // minizip opens archives from a path, so the bytes were first written to a file in the
    // temporary folder.
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    QByteArray content;
    // The third argument, 1, asks for a case-sensitive match of the part name.
    if (unzLocateFile(zip, name.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char chunk[4096];
        int count = 0;
        // Reads 4096 bytes at a time until unzReadCurrentFile returns 0 at the end or a negative
        // error code. After an error, the bytes read so far are returned.
        while ((count = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0)
            content.append(chunk, count);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}
