#include "qvlibrary/QVTableToFile.hpp"

#include "engine/core/Json.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <filesystem>

namespace qv {

using engine::files::Folder;

namespace {

engine::TablePtr decodeDocument(const std::string& text) {
    auto decoded = engine::json::decode(text);
    if (!decoded.ok() || !decoded.value.isTable()) return nullptr;
    return decoded.value.asTable();
}

/// Whether a kept-aside copy of the document holds exactly this text already.
bool keptAsideBefore(const std::string& fileName, Folder directory, const std::string& contents) {
    auto path = QVIO::pathOf(fileName, directory);
    if (!path) return false;
    const std::filesystem::path full(*path);
    const std::string prefix = full.filename().string() + "-corrupt-";
    for (const auto& name : engine::files::listDirectory(full.parent_path().string())) {
        if (name.rfind(prefix, 0) != 0) continue;
        auto kept = engine::files::readFile((full.parent_path() / name).string());
        if (kept && *kept == contents) return true;
    }
    return false;
}

} // namespace

const std::shared_ptr<QVTableToFile>& QVTableToFile::sharedPtr() {
    static const std::shared_ptr<QVTableToFile> backend = std::make_shared<QVTableToFile>();
    return backend;
}

DocumentRead QVTableToFile::readDocument(const std::string& fileName, Folder directory) {
    DocumentRead result;
    const std::string key = documentKey(fileName, directory);
    FileReadResult file = QVIO::readFile(fileName, directory);
    if (file.status == FileReadStatus::Absent) {
        markReadable(key);
        return result;
    }
    if (file.status == FileReadStatus::Failed) {
        markUnreadable(key);
        result.status = DocumentStatus::Failed;
        return result;
    }
    if (auto document = decodeDocument(file.contents)) {
        markReadable(key);
        result.status = DocumentStatus::Found;
        result.document = std::move(document);
        return result;
    }
    sendErrorHit("QVTableToFile: File '" + fileName + "' is not a JSON file.");
    if (directory != Folder::Resource) {
        // A copy of the text, beside the file, before any write can replace it (once: a copy of
        // the same text kept by an earlier read is enough).
        if (keptAsideBefore(fileName, directory, file.contents)) {
            markReadable(key);
            result.status = DocumentStatus::Undecodable;
            return result;
        }
        const std::string aside = QVTableToDiskCommon::asideName(fileName, [&](const std::string& name) {
            auto path = QVIO::pathOf(name, directory);
            return path && engine::files::exists(*path);
        });
        if (!QVIO::writeContentsToFile(aside, directory, file.contents)) {
            markUnreadable(key);
            result.status = DocumentStatus::Failed;
            return result;
        }
    }
    markReadable(key);
    result.status = DocumentStatus::Undecodable;
    return result;
}

engine::Value QVTableToFile::read(const std::string& fileName, std::optional<Folder> directory,
                                  const std::optional<DocumentRef>& fallback) {
    const auto params = QVTableToDiskCommon::getDefaultParams(fileName, directory);
    DocumentRead got = readDocument(params.fileName, params.directory);
    if (got.status == DocumentStatus::Found) return engine::Value(got.document);
    if (got.status != DocumentStatus::Failed && fallback) {
        const std::string sourceName = fallback->fileName.empty()
                                           ? std::string(QVTableToDiskCommon::defaultFileName())
                                           : fallback->fileName;
        const Folder sourceFolder = fallback->directory.value_or(Folder::Resource);
        auto contents = QVIO::readContentsOfFile(sourceName, sourceFolder);
        if (contents) {
            if (params.directory != Folder::Resource)
                QVIO::writeContentsToFile(params.fileName, params.directory, *contents);
            if (auto document = decodeDocument(*contents)) return engine::Value(document);
            sendErrorHit("QVTableToFile: Default file '" + sourceName + "' is not a JSON file.");
            return {};
        }
    }
    return engine::Value(false);
}

bool QVTableToFile::write(const engine::Value& table, const std::string& fileName,
                          std::optional<Folder> directory) {
    assertThat(!table.isNil(), "ERROR : QVTableToFile : write - table to write is nil!");
    const auto params = QVTableToDiskCommon::getDefaultParams(fileName, directory);
    assertThat(params.directory != Folder::Resource, "Can't write to ResourceDirectory");
    if (isUnreadable(documentKey(params.fileName, params.directory))) {
        sendErrorHit("QVTableToFile: Write to '" + params.fileName +
                     "' refused: the stored document could not be read");
        return false;
    }
    std::string error;
    auto text = engine::json::encode(table, {}, &error);
    if (!text || !table.isTable()) {
        sendErrorHit("QVTableToFile: Failed to encode '" + params.fileName +
                     "': " + (text ? std::string("not a record or list") : error));
        return false;
    }
    const std::string newName = params.fileName + "-new";
    auto newPath = QVIO::pathOf(newName, params.directory);
    auto path = QVIO::pathOf(params.fileName, params.directory);
    if (!newPath || !path) {
        sendErrorHit("QVTableToFile: Invalid file name '" + params.fileName + "'");
        return false;
    }
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        // The companion file is itself replaced atomically, then checked, then renamed over the
        // document: the document is at every moment either the old text or the new one.
        if (!QVIO::writeContentsToFile(newName, params.directory, *text)) continue;
        // The check reads the companion back and compares it with the text written: the same
        // bytes decode to the document (the text is the encoder's), and comparing them costs far
        // less than decoding them again.
        auto back = QVIO::readContentsOfFile(newName, params.directory);
        if (back && *back == *text) {
            engine::files::Result renamed = engine::files::renameFile(*newPath, *path);
            if (!renamed) {
                sendErrorHit("QVTableToFile: Failed to rename '" + params.fileName + "-new'. Code " +
                             std::to_string(renamed.errorNumber != 0 ? renamed.errorNumber : -1) +
                             ", Reason: " + (renamed.message.empty() ? std::string("Unk") : renamed.message));
                return false;
            }
            return true;
        }
        if (back) sendErrorHit("QVTableToFile: File '" + newName + "' does not hold the text written.");
        engine::files::removeFile(*newPath);
    }
    return false;
}

} // namespace qv
