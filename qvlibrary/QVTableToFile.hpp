#pragma once
// The table-to-disk store's file backend: one JSON file per document, written through a verified
// replace (the text goes to "<name>-new", is read back and compared with the text written, then
// renamed over the file). The primary backend in the simulator and the fallback everywhere; it also reads
// JSON resources shipped with the app.
//
// A joint write of several documents is all or nothing: every "<name>-new" is written and checked
// first, then the journal "QVTableToFile-journal.json" (the list of the names) is put in place, which
// decides the write; the companions are renamed over their files and the journal is removed. A
// journal found later (a crash after it was put in place) is completed before the folder is read
// or written again: every companion it names that is still there is renamed over its file. Without
// a journal, companions left by a crash are ignored and replaced by the next write. A file that
// holds the text to write already is not written again.

#include "qvlibrary/QVIO.hpp"
#include "qvlibrary/QVTableToDiskCommon.hpp"

#include <functional>
#include <memory>

namespace qv {

class QVTableToFile : public TableStoreBackend {
public:
    std::string_view unitName() const override { return "QVTableToFile"; }

    DocumentRead readDocument(const std::string& fileName, engine::files::Folder directory) override;
    bool write(const engine::Value& table, const std::string& fileName,
               std::optional<engine::files::Folder> directory = {}) override;
    /// All the files or none: see the joint write above (one document is a plain verified
    /// replace).
    bool writeTogether(const std::vector<DocumentToWrite>& documents,
                       std::optional<engine::files::Folder> directory = {}) override;
    /// The files' texts, stored on the writer thread as `writeTogether` stores them.
    std::optional<PreparedWrite> prepareWrite(const std::vector<DocumentToWrite>& documents,
                                              engine::files::Folder directory) override;
    /// The name itself.
    std::string getFilenameInDiskFor(const std::string& fileName) const override { return fileName; }

    /// The same operation as QVIO's.
    static std::optional<std::string> readContentsOfFile(const std::string& fileName,
                                                         engine::files::Folder directory) {
        return QVIO::readContentsOfFile(fileName, directory);
    }

    /// Tries of the verified replace.
    static constexpr int kWriteTries = 3;
    /// "QVTableToFile-journal.json", in the folder of a joint write while it is under way.
    static const char* journalFileName() { return "QVTableToFile-journal.json"; }

    /// The module value of "qvlibrary.QVTableToFile".
    static const std::shared_ptr<QVTableToFile>& sharedPtr();

protected:
    /// The fallback file (in the resource folder when it names no folder): its content is copied
    /// unchanged under the asked name and decoded.
    engine::Value readFromFallback(const std::string& fileName, engine::files::Folder directory,
                                   const DocumentRef& fallback) override;

private:
    /// The JSON text to write under the name, or nullopt (reported) when the document is refused,
    /// cannot be encoded or its name forms no path.
    std::optional<std::string> textToWrite(const engine::Value& table, const std::string& fileName,
                                           engine::files::Folder directory);
    /// The checks of a write of the documents and their files {name, text}; nullopt (reported)
    /// when one is refused, cannot be encoded or its name forms no path.
    std::optional<std::vector<std::pair<std::string, std::string>>>
    filesToWrite(const std::vector<DocumentToWrite>& documents, engine::files::Folder folder);
    struct ReplacedFile {
        std::string name;
        std::string path;
        std::string text;
    };
    using Report = std::function<void(std::string)>;
    /// The verified replace at a path made beforehand, on any thread: failures go to `report`.
    static bool replaceFileAt(const ReplacedFile& file, const Report& report);
    /// Writes and checks the companion "-new" of the file (the tries of the verified replace).
    static bool stageFileAt(const ReplacedFile& file, const Report& report);
    /// Renames the checked companion over the file.
    static bool renameIntoPlace(const ReplacedFile& file, const Report& report);
    /// The files of one write in the folder at `folderPath`, on any thread: a plain verified
    /// replace for one file, the journalled joint write for several.
    static bool storeFilesAt(const std::string& folderPath, const std::vector<ReplacedFile>& files,
                             const Report& report);
    /// Completes a joint write of the folder whose journal is still there, then removes it.
    static void completeJointWrite(const std::string& folderPath, const Report& report);
    /// The files of one write {name, text} in the folder, at once.
    bool storeFiles(engine::files::Folder directory, const std::vector<std::pair<std::string, std::string>>& files);
};

} // namespace qv
