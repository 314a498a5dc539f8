/*
 * Keeps each document as JSON text in an SQLite row found by its name, and refuses to replace
 * stored text that could not be read. `readDocument` marks a document's key readable or
 * unreadable, and `textToWrite`, which the three write methods pass through, turns unreadable keys
 * away. From there `write` and `writeTogether` store at once through `storeRows` and the record
 * class, while `prepareWrite` returns a function that stores its rows later through the writer's
 * connections. A query or write that fails on the record class also closes its connection.
 */
#include "qvlibrary/QVTableToDB.hpp"

#include "engine/core/Json.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

namespace qv {

using engine::files::Folder;
using recordstore::AttributeOptions;

QVTableToDB::QVTableToDB() {
    database_.recordClass = recordstore::persistent("TableToDB");
    AttributeOptions file;
    file.isa = "string";
    file.coerce = true;
    database_.recordClass->has_p("file", file);
    database_.recordClass->has_p("content");
    database_.dbFilename = dbFilename();
    // The upsert in `prepareWrite` names `file` as its conflict target, which SQLite accepts only
    // with a matching UNIQUE constraint, so the two statements must change together.
    database_.createStatement = "CREATE TABLE IF NOT EXISTS tabletodb (id INTEGER PRIMARY KEY, file CHAR "
                                "UNIQUE NOT NULL, content CHAR)";
}

const std::shared_ptr<QVTableToDB>& QVTableToDB::sharedPtr() {
    static const std::shared_ptr<QVTableToDB> backend = std::make_shared<QVTableToDB>();
    return backend;
}

std::string QVTableToDB::getFilenameInDiskFor(const std::string&) const {
    return dbFilename();
}

void QVTableToDB::closeConnections() {
    QVTableToDiskCommon::close_connection_with_log(database_);
}

// A result returned untouched means that nothing is stored. Every path past the folder check marks
// the key: readable when the outcome is certain, unreadable when the stored text may exist but
// could not be fetched or preserved.
DocumentRead QVTableToDB::readDocument(const std::string& fileName, Folder directory) {
    DocumentRead result;
    // The backend never writes to the read-only resource folder, so nothing of it is there.
    if (directory == Folder::Resource) return result;
    const std::string key = documentKey(fileName, directory);
    const auto& cls = database_.recordClass;
    if (!QVTableToDiskCommon::open_connection_with_directory(database_, directory)) {
        // Without this mark, a caller that got no document could save defaults over one that is
        // still in the file. A later read that gets through lifts it.
        markUnreadable(key);
        result.status = DocumentStatus::Failed;
        return result;
    }
    std::vector<recordstore::RecordPtr> rows;
    try {
        rows = cls->find_by("file", engine::Value(fileName));
    } catch (const std::exception& e) {
        sendErrorHit("QVTableToDB: Error searching for file '" + fileName + "': " + e.what());
        QVTableToDiskCommon::close_connection_with_log(database_);
        markUnreadable(key);
        result.status = DocumentStatus::Failed;
        return result;
    }
    // A missing row and a row whose content is NULL are treated alike: there is nothing to lose,
    // so the name stays open for writing.
    engine::Value content = rows.empty() ? engine::Value() : rows.front()->get("content");
    if (content.isNil()) {
        markReadable(key);
        return result;
    }
    const std::string text = content.isString() ? content.asString() : content.toString();
    auto decoded = engine::json::decode(text);
    // Valid JSON is not enough: text such as 12 decodes without error but is no table, so it takes
    // the same path as text that does not parse.
    if (decoded.ok() && decoded.value.isTable()) {
        markReadable(key);
        result.status = DocumentStatus::Found;
        result.document = decoded.value.asTable();
        return result;
    }
    sendErrorHit("QVTableToDB: File '" + fileName + "' is not a JSON file.");
    // The stored text is kept as a row of its own before anything can replace it (once: a copy of
    // the same text kept by an earlier read is enough).
    bool keptAside = false;
    // The copy is a row this thread writes, while a writer may be committing to the file.
    WriterActivity::waitUntilIdle();
    try {
        const std::string prefix = fileName + "-corrupt-";
        // Both conditions must hold, so a different damaged text under the same document name
        // still gets a copy of its own.
        keptAside = !cls->find(recordstore::Condition{"substr(file, 1, ?) = ? AND content = ?",
                                                      {engine::Value(static_cast<double>(prefix.size())),
                                                       engine::Value(prefix), engine::Value(text)}})
                         .empty();
        if (!keptAside) {
            // The callback tells whether a candidate name already has a row; `file` is unique, so
            // creating a second row with a taken name would fail.
            const std::string aside = QVTableToDiskCommon::asideName(fileName, [&](const std::string& name) {
                return !cls->find_by("file", engine::Value(name)).empty();
            });
            cls->create(engine::Table::of({{"file", aside}, {"content", text}}));
            keptAside = true;
        }
    } catch (const std::exception& e) {
        sendErrorHit("QVTableToDB: Failed to keep aside '" + fileName + "': " + e.what());
        keptAside = false;
    }
    // The damaged row is then the only copy of its text, so the read counts as failed and writes
    // stay blocked. Once a copy exists, the key is marked readable and the next write may replace
    // the original row.
    if (!keptAside) {
        QVTableToDiskCommon::close_connection_with_log(database_);
        markUnreadable(key);
        result.status = DocumentStatus::Failed;
        return result;
    }
    markReadable(key);
    result.status = DocumentStatus::Undecodable;
    return result;
}

engine::Value QVTableToDB::readFromFallback(const std::string& fileName, Folder directory,
                                            const DocumentRef& fallback) {
    const auto source = QVTableToDiskCommon::getDefaultParams(fallback.fileName, fallback.directory);
    DocumentRead other = readDocument(source.fileName, source.directory);
    if (other.status != DocumentStatus::Found) return engine::Value(false);
    // The result of the write is not checked: the caller gets the fallback document even when
    // copying it under the new name failed.
    write(engine::Value(other.document), fileName, directory);
    return engine::Value(other.document);
}

bool QVTableToDB::write(const engine::Value& table, const std::string& fileName,
                        std::optional<Folder> directory) {
    assertThat(!table.isNil(), "ERROR : QVTableToDB : write - table to write is nil!");
    const auto params = QVTableToDiskCommon::getDefaultParams(fileName, directory);
    assertThat(params.directory != Folder::Resource, "Can't write to ResourceDirectory");
    auto text = textToWrite(table, params.fileName, params.directory);
    if (!text) return false;
    return storeRows({{params.fileName, *text}}, params.directory);
}

bool QVTableToDB::writeTogether(const std::vector<DocumentToWrite>& documents,
                                std::optional<Folder> directory) {
    const Folder folder = directory.value_or(QVTableToDiskCommon::kDefaultDirectory);
    auto rows = rowsToWrite(documents, folder);
    return rows && storeRows(*rows, folder);
}

// Checks the whole batch before encoding starts, and gives up at the first document that
// `textToWrite` turns down, so callers never receive part of a batch.
std::optional<std::vector<std::pair<std::string, std::string>>>
QVTableToDB::rowsToWrite(const std::vector<DocumentToWrite>& documents, Folder folder) {
    assertThat(folder != Folder::Resource, "Can't write to ResourceDirectory");
    for (const auto& document : documents)
        assertThat(document.content != nullptr, "ERROR : QVTableToDB : write - table to write is nil!");
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& document : documents) {
        const std::string name = QVTableToDiskCommon::getDefaultParams(document.fileName, folder).fileName;
        auto text = textToWrite(engine::Value(document.content), name, folder);
        if (!text) return std::nullopt;
        rows.emplace_back(name, std::move(*text));
    }
    return rows;
}

std::optional<PreparedWrite> QVTableToDB::prepareWrite(const std::vector<DocumentToWrite>& documents,
                                                       Folder directory) {
    auto rows = rowsToWrite(documents, directory);
    if (!rows) return std::nullopt;
    PreparedWrite prepared;
    // This copy must come before the capture below, which moves the texts out of `rows`.
    prepared.texts = *rows;
    const std::string path = engine::files::pathFor(database_.dbFilename, directory);
    const std::string create = database_.createStatement;
    // The function owns its path, statement and rows and does not capture `this`, so it can run on
    // the writer thread without touching the record class or its connection. The SQL compares with
    // IS NOT because `<>` against a NULL content gives NULL, and such a row would never be
    // updated.
    prepared.store = [path, create, rows = std::move(*rows)](WriterConnections& connections) {
        // The same rows as the record layer's lookup and insert or update; a row that holds the
        // text already is left alone, so a save that changes nothing writes nothing.
        return connections.storeRows(path, create, "TableToDB", "QVTableToDB",
                                     "INSERT INTO tabletodb (file, content) VALUES (?, ?) "
                                     "ON CONFLICT(file) DO UPDATE SET content = excluded.content "
                                     "WHERE content IS NOT excluded.content",
                                     rows);
    };
    return prepared;
}

std::optional<std::string> QVTableToDB::textToWrite(const engine::Value& table, const std::string& fileName,
                                                    Folder directory) {
    if (isUnreadable(documentKey(fileName, directory))) {
        sendErrorHit("QVTableToDB: Write to '" + fileName +
                     "' refused: the stored document could not be read");
        return std::nullopt;
    }
    std::string error;
    auto text = engine::json::encode(table, {}, &error);
    // Encoding can succeed for a value that is no table, such as a plain number; that is refused
    // too, and since `error` describes only encoding failures, the report then uses its own
    // wording.
    if (!text || !table.isTable()) {
        sendErrorHit("QVTableToDB: Failed to write to '" + fileName +
                     "': " + (text ? std::string("not a record or list") : error));
        return std::nullopt;
    }
    return text;
}

bool QVTableToDB::storeRows(const std::vector<std::pair<std::string, std::string>>& rows, Folder directory) {
    // Must stay ahead of `rows.front()` below, which is undefined on an empty vector. An empty
    // batch counts as stored and opens no connection.
    if (rows.empty()) return true;
    if (!QVTableToDiskCommon::open_connection_with_directory(database_, directory)) {
        noteWriteFailure("QVTableToDB: cannot open '" + engine::files::pathFor(database_.dbFilename, directory) + "'");
        return false;
    }
    const auto& cls = database_.recordClass;
    bool ok = true;
    // Declared outside the try so that the handler can name the document at fault. A failure to
    // begin is reported under the first name, a failed row under its own, and a failed commit
    // under the last.
    std::string current = rows.front().first;
    try {
        // One transaction: every lookup and insert or update lands together or not at all; an
        // error on any row rolls back the rows before it.
        engine::data::Database* db = cls->connection();
        // Lives inside the try block, so it is destroyed before the handler runs and before the
        // connection it refers to is closed below.
        engine::data::Transaction transaction(*db);
        if (transaction.beginCode() != 0) throw recordstore::RecordStoreError(db->errorMessage());
        for (const auto& [name, text] : rows) {
            current = name;
            auto found = cls->find_by("file", engine::Value(name));
            if (!found.empty() && found.front()->get("content") == engine::Value(text)) continue;
            recordstore::RecordPtr record =
                found.empty() ? cls->newRecord(engine::Table::of({{"file", name}})) : found.front();
            record->set("content", engine::Value(text));
            record->save();
        }
        current = rows.back().first;
        if (transaction.commit() != 0) throw recordstore::RecordStoreError(db->errorMessage());
    } catch (const std::exception& e) {
        const std::string report = "QVTableToDB: Failed to write to '" + current + "': " + e.what();
        // `QVTableToDisk::store` asks the backend for the noted failure after a write returns
        // false, and uses it to tell the player; the error hit alone would not reach that path.
        noteWriteFailure(report);
        sendErrorHit(report);
        ok = false;
    }
    // After a failure the next operation starts from a connection opened afresh.
    if (!ok) QVTableToDiskCommon::close_connection_with_log(database_);
    return ok;
}

} // namespace qv
