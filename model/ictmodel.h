#pragma once
// One diagram: the file it lives in, its states and its connections, in order. Passive: in
// the editor, the diagram document (editor/diagramdocument.h) makes every change to it through
// these operations (and by writing a state's stateId or a connection's transitions in place).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/connection.h"
#include "model/state.h"

class ArchiveReader;
class ArchiveWriter;

class IctModel {
public:
    IctModel() = default;
    IctModel(const IctModel&) = delete;
    IctModel& operator=(const IctModel&) = delete;
    ~IctModel();

    void setFileName(std::string path) { fileName = std::move(path); }
    const std::string& getFileName() const { return fileName; }

    // Writes the diagram to fileName, so that the previous file survives any failure (the safe
    // save of filebytes.h). 1 on success or with an empty fileName; 0 when the file could not be
    // written, with the reason in saveError().
    int saveToFile();
    const std::string& saveError() const { return lastSaveError; }
    // Why the last loadFromFile answered 0 (naming the file), empty after a load that opened.
    const std::string& loadError() const { return lastLoadError; }
    // Replaces the diagram by the contents of fileName. 1 on success (also for a damaged file,
    // read as far as it goes) or an empty fileName; 0 when the file cannot be opened, or when
    // it would need more memory than there is (the diagram is then empty, never half-loaded).
    int loadFromFile();
    void removeAll();

    // The same two operations on the bytes of a diagram file, without the file. saveToBytes
    // answers 0 (with the reason in saveError()) when the diagram does not fit the format;
    // loadFromBytes always answers 1, reading a damaged file as far as it goes.
    int saveToBytes(std::string& bytes);
    int loadFromBytes(std::string_view bytes);
    // Replaces the diagram by what in reads, as far as it goes (both loads end here).
    void loadFrom(ArchiveReader& in);

    void addState(std::unique_ptr<State> state);
    // Unlink only: the caller owns what comes back (null when absent).
    std::unique_ptr<State> removeState(State* state);
    void addConnection(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> removeConnection(Connection* connection);
    // Deletes every connection from or to the state; the state must not be null.
    int removeConnectionsOf(State* state);

    // Hit tests in diagram units; on a hit the position goes to index, on a miss it is unchanged.
    State* stateAtRim(int x, int y, int16_t& index) const;         // 144 <= d^2 <= 361
    State* stateAtDisc(int x, int y, int16_t& index) const;        // d^2 <= 225
    Connection* connectionAtStart(int x, int y, int first) const;  // first point within +-2
    Connection* connectionAtEnds(int x, int y) const;              // first or last point

    // Writes the transition listing beside fileName, with the extension "in". Silent: a
    // listing that cannot be written is simply not there.
    void exportTransitions() const;
    // The same, answering 0 with a reason naming the file when the listing cannot be written
    // or would replace the diagram itself.
    int tryExportTransitions(std::string& error) const;
    // The listing's text, made in text (emptied first), for a caller that writes it later.
    void makeListingText(std::string& text) const;
    // True when the listing's name is the diagram's own file (a text file such as msg.in
    // listed as a diagram): writing it would destroy the file it was made from.
    bool listingReplacesDiagram() const;
    // The listing's path: fileName with its extension replaced by "in" (or ".in" appended).
    std::string listingFileName() const;

    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<std::unique_ptr<State>> states;

private:
    bool storeTo(ArchiveWriter& out);

    std::string fileName;
    std::string lastSaveError;
    std::string lastLoadError;
};
