#include "qvlibrary/QVTableToFile.hpp"

#include "engine/core/Json.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <cerrno>
#include <filesystem>
#include <utility>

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
    if (directory != Folder::Resource) {
        // A journal may be the one of a joint write a writer is making now: it is completed here
        // only when it is still there once the writers are done (left by a crash).
        const std::string folder = engine::files::folderPath(directory);
        if (engine::files::exists((std::filesystem::path(folder) / journalFileName()).string()))
            WriterActivity::waitUntilIdle();
        completeJointWrite(folder, [](std::string text) { sendErrorHit(text); });
    }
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
        WriterActivity::waitUntilIdle();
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

engine::Value QVTableToFile::readFromFallback(const std::string& fileName, Folder directory,
                                              const DocumentRef& fallback) {
    const std::string sourceName =
        fallback.fileName.empty() ? std::string(QVTableToDiskCommon::defaultFileName()) : fallback.fileName;
    const Folder sourceFolder = fallback.directory.value_or(Folder::Resource);
    auto contents = QVIO::readContentsOfFile(sourceName, sourceFolder);
    if (!contents) return engine::Value(false);
    if (directory != Folder::Resource) QVIO::writeContentsToFile(fileName, directory, *contents);
    if (auto document = decodeDocument(*contents)) return engine::Value(document);
    sendErrorHit("QVTableToFile: Default file '" + sourceName + "' is not a JSON file.");
    return {};
}

bool QVTableToFile::write(const engine::Value& table, const std::string& fileName,
                          std::optional<Folder> directory) {
    assertThat(!table.isNil(), "ERROR : QVTableToFile : write - table to write is nil!");
    const auto params = QVTableToDiskCommon::getDefaultParams(fileName, directory);
    assertThat(params.directory != Folder::Resource, "Can't write to ResourceDirectory");
    auto text = textToWrite(table, params.fileName, params.directory);
    return text && storeFiles(params.directory, {{params.fileName, *text}});
}

bool QVTableToFile::writeTogether(const std::vector<DocumentToWrite>& documents,
                                  std::optional<Folder> directory) {
    const Folder folder = directory.value_or(QVTableToDiskCommon::kDefaultDirectory);
    auto files = filesToWrite(documents, folder);
    return files && storeFiles(folder, *files);
}

std::optional<std::vector<std::pair<std::string, std::string>>>
QVTableToFile::filesToWrite(const std::vector<DocumentToWrite>& documents, Folder folder) {
    assertThat(folder != Folder::Resource, "Can't write to ResourceDirectory");
    for (const auto& document : documents)
        assertThat(document.content != nullptr, "ERROR : QVTableToFile : write - table to write is nil!");
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& document : documents) {
        const std::string name = QVTableToDiskCommon::getDefaultParams(document.fileName, folder).fileName;
        auto text = textToWrite(engine::Value(document.content), name, folder);
        if (!text) return std::nullopt;
        files.emplace_back(name, std::move(*text));
    }
    return files;
}

std::optional<PreparedWrite> QVTableToFile::prepareWrite(const std::vector<DocumentToWrite>& documents,
                                                         Folder directory) {
    auto files = filesToWrite(documents, directory);
    if (!files) return std::nullopt;
    // The paths are made here: the folders are the caller's settings.
    std::vector<ReplacedFile> replaced;
    for (const auto& [name, text] : *files)
        replaced.push_back({name, *QVIO::pathOf(name, directory), text});
    PreparedWrite prepared;
    prepared.texts = std::move(*files);
    prepared.store = [folder = engine::files::folderPath(directory),
                      replaced = std::move(replaced)](WriterConnections&) {
        std::vector<std::string> failures;
        storeFilesAt(folder, replaced, [&](std::string text) { failures.push_back(std::move(text)); });
        return failures;
    };
    return prepared;
}

std::optional<std::string> QVTableToFile::textToWrite(const engine::Value& table, const std::string& fileName,
                                                      Folder directory) {
    if (isUnreadable(documentKey(fileName, directory))) {
        sendErrorHit("QVTableToFile: Write to '" + fileName +
                     "' refused: the stored document could not be read");
        return std::nullopt;
    }
    std::string error;
    auto text = engine::json::encode(table, {}, &error);
    if (!text || !table.isTable()) {
        sendErrorHit("QVTableToFile: Failed to encode '" + fileName +
                     "': " + (text ? std::string("not a record or list") : error));
        return std::nullopt;
    }
    if (!QVIO::pathOf(fileName + "-new", directory) || !QVIO::pathOf(fileName, directory)) {
        sendErrorHit("QVTableToFile: Invalid file name '" + fileName + "'");
        return std::nullopt;
    }
    return text;
}

bool QVTableToFile::storeFiles(Folder directory, const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<ReplacedFile> replaced;
    for (const auto& [name, text] : files)
        replaced.push_back({name, *QVIO::pathOf(name, directory), text});
    return storeFilesAt(engine::files::folderPath(directory), replaced, [this](std::string report) {
        noteWriteFailure(report);
        sendErrorHit(report);
    });
}

bool QVTableToFile::storeFilesAt(const std::string& folderPath, const std::vector<ReplacedFile>& allFiles,
                                 const Report& report) {
    // A joint write a crash interrupted is completed before anything else is written.
    completeJointWrite(folderPath, report);
    // A file that holds its text already is left as it is: a save that changes nothing writes
    // nothing, and a joint write is then made of the files that change.
    std::vector<ReplacedFile> files;
    for (const auto& file : allFiles) {
        auto current = engine::files::readFile(file.path);
        if (!current || *current != file.text) files.push_back(file);
    }
    if (files.empty()) return true;
    if (files.size() == 1) return replaceFileAt(files.front(), report);
    for (const auto& file : files)
        if (!stageFileAt(file, report)) return false;
    // The journal decides the write: from the moment it stands, every file is the new one or
    // becomes it at the next start.
    auto names = engine::Table::make();
    for (const auto& file : files)
        names->push(engine::Value(file.name));
    const std::string journal = (std::filesystem::path(folderPath) / journalFileName()).string();
    engine::files::Result written = engine::files::writeFile(journal, *engine::json::encode(engine::Value(names)));
    if (!written) {
        report(QVIO::reportText("Failed to write to file", journal, written, ""));
        return false;
    }
    bool ok = true;
    for (const auto& file : files)
        ok = renameIntoPlace(file, report) && ok;
    // A rename that failed leaves the journal, so the next read or write completes it: the write
    // is stored all the same (what reads back from now on is the new text of every file).
    if (ok) engine::files::removeFile(journal);
    return true;
}

void QVTableToFile::completeJointWrite(const std::string& folderPath, const Report& report) {
    const std::filesystem::path folder(folderPath);
    const std::string journal = (folder / journalFileName()).string();
    if (!engine::files::exists(journal)) return;
    engine::files::Result readError;
    auto text = engine::files::readFile(journal, &readError);
    if (!text) {
        report(QVIO::reportText("Failed to read", journal, readError, ""));
        return;
    }
    // The journal is written whole or not at all; one that does not decode names nothing.
    auto decoded = engine::json::decode(*text);
    bool ok = true;
    if (decoded.ok() && decoded.value.isTable()) {
        for (const auto& entry : decoded.value.asTable()->listValues()) {
            if (!entry.isString() || !QVIO::isValidName(entry.asString())) continue;
            const ReplacedFile file{entry.asString(), (folder / entry.asString()).string(), ""};
            if (engine::files::exists(file.path + "-new")) ok = renameIntoPlace(file, report) && ok;
        }
    }
    if (ok) engine::files::removeFile(journal);
}

bool QVTableToFile::renameIntoPlace(const ReplacedFile& file, const Report& report) {
    engine::files::Result renamed = engine::files::renameFile(file.path + "-new", file.path);
    if (renamed) return true;
    report("QVTableToFile: Failed to rename '" + file.name + "-new'. Code " +
           std::to_string(renamed.errorNumber != 0 ? renamed.errorNumber : -1) +
           ", Reason: " + (renamed.message.empty() ? std::string("Unk") : renamed.message));
    return false;
}

bool QVTableToFile::replaceFileAt(const ReplacedFile& file, const Report& report) {
    return stageFileAt(file, report) && renameIntoPlace(file, report);
}

bool QVTableToFile::stageFileAt(const ReplacedFile& file, const Report& report) {
    const std::string& fileName = file.name;
    const std::string& path = file.path;
    const std::string& text = file.text;
    const std::string newName = fileName + "-new";
    const std::string newPath = path + "-new";
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        // The companion file is itself replaced atomically, then checked, then renamed over the
        // document: the document is at every moment either the old text or the new one.
        engine::files::Result written = engine::files::writeFile(newPath, text);
        if (!written) {
            report(QVIO::reportText("Failed to write to file", newPath, written, ""));
            continue;
        }
        // The check reads the companion back and compares it with the text written: the same
        // bytes decode to the document (the text is the encoder's), and comparing them costs far
        // less than decoding them again.
        engine::files::Result readError;
        auto back = engine::files::readFile(newPath, &readError);
        if (!back && readError.errorNumber != ENOENT)
            report(QVIO::reportText("Failed to read", newPath, readError, ""));
        if (back && *back == text) return true;
        if (back) report("QVTableToFile: File '" + newName + "' does not hold the text written.");
        engine::files::removeFile(newPath);
    }
    return false;
}

} // namespace qv
