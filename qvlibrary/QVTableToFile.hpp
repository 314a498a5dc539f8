#pragma once
// The table-to-disk store's file backend: one JSON file per document, written through a verified
// replace (the text goes to "<name>-new", is read back and compared with the text written, then
// renamed over the file). The primary backend in the simulator and the fallback everywhere; it also reads
// JSON resources shipped with the app.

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
    /// One file after the other in the given order, each through the verified replace; stops at
    /// the first that fails (the files before it stay written).
    bool writeTogether(const std::vector<DocumentToWrite>& documents,
                       std::optional<engine::files::Folder> directory = {}) override;
    /// The files' texts, each stored on the writer thread through the verified replace.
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
    /// The verified replace at a path made beforehand, on any thread: failures go to `report`.
    static bool replaceFileAt(const ReplacedFile& file, const std::function<void(std::string)>& report);
    /// The verified replace of the file by the text.
    bool replaceFile(const std::string& fileName, engine::files::Folder directory, const std::string& text);
};

} // namespace qv
