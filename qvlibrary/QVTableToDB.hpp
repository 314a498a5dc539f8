#pragma once
// The table-to-disk store's database backend: one SQLite file "tables.db" per folder with one row
// per document (`file` the name, `content` the JSON text), through the record class `TableToDB`.
// The primary backend on devices. Its connection stays open between reads and writes (see
// QVTableToDiskCommon) until the store closes it.

#include "qvlibrary/QVTableToDiskCommon.hpp"

#include <memory>
#include <utility>

namespace qv {

class QVTableToDB : public TableStoreBackend {
public:
    QVTableToDB();
    std::string_view unitName() const override { return "QVTableToDB"; }

    DocumentRead readDocument(const std::string& fileName, engine::files::Folder directory) override;
    bool write(const engine::Value& table, const std::string& fileName,
               std::optional<engine::files::Folder> directory = {}) override;
    /// All the rows in one transaction: all are stored or none.
    bool writeTogether(const std::vector<DocumentToWrite>& documents,
                       std::optional<engine::files::Folder> directory = {}) override;
    /// The rows' texts, stored on the writer thread in one transaction through its own connection.
    std::optional<PreparedWrite> prepareWrite(const std::vector<DocumentToWrite>& documents,
                                              engine::files::Folder directory) override;
    /// "tables.db"
    std::string getFilenameInDiskFor(const std::string& fileName) const override;
    void closeConnections() override;

    /// The record class `TableToDB` with its file "tables.db" and creation statement.
    const StoreDatabase& database() const { return database_; }
    static const char* dbFilename() { return "tables.db"; }

    /// The module value of "qvlibrary.QVTableToDB".
    static const std::shared_ptr<QVTableToDB>& sharedPtr();

protected:
    /// The fallback document, read from this store (in the documents folder when it names none).
    engine::Value readFromFallback(const std::string& fileName, engine::files::Folder directory,
                                   const DocumentRef& fallback) override;

private:
    /// The JSON text to store under the name, or nullopt (reported) when the document is refused
    /// or cannot be encoded.
    std::optional<std::string> textToWrite(const engine::Value& table, const std::string& fileName,
                                           engine::files::Folder directory);
    /// The checks of a write of the documents and their rows {name, text}; nullopt (reported)
    /// when one is refused or cannot be encoded.
    std::optional<std::vector<std::pair<std::string, std::string>>>
    rowsToWrite(const std::vector<DocumentToWrite>& documents, engine::files::Folder folder);
    /// Inserts or updates the rows {name, text} in one transaction; a row that holds its text
    /// already is left as it is (a save that changes nothing writes nothing).
    bool storeRows(const std::vector<std::pair<std::string, std::string>>& rows,
                   engine::files::Folder directory);

    StoreDatabase database_;
};

} // namespace qv
