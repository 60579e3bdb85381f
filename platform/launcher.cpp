#include "platform/launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "project/paths.h"

namespace tarvel {
namespace {

QString fromLocal(const std::string& path) {
    return QFile::decodeName(path.c_str());
}
std::string toLocal(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord && !word.empty()) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord && !word.empty()) {
        words.push_back(word);
    }
    return words;
}

std::string resolveProgram(std::string_view program, const std::string& runDir,
                           const std::string& callerDir) {
    const std::string path = localPath(program);
    if (path.empty()) {
        return {};
    }
    if (path.find('/') != std::string::npos) {
        QFileInfo info(QDir(fromLocal(callerDir)), fromLocal(path));
        return info.isFile() ? toLocal(info.absoluteFilePath()) : std::string();
    }
    QFileInfo here(QDir(fromLocal(runDir)), fromLocal(path));
    if (here.isFile()) {
        return toLocal(here.absoluteFilePath());
    }
    return toLocal(QStandardPaths::findExecutable(fromLocal(path)));
}

bool startCommand(std::string_view commandLine, const std::string& runDir,
                  const std::string& callerDir) {
    std::vector<std::string> words = splitCommandLine(commandLine);
    if (words.empty()) {
        return false;
    }
    const std::string program = resolveProgram(words.front(), runDir, callerDir);
    if (program.empty()) {
        return false;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        arguments << fromLocal(localPath(words[i]));
    }
    return QProcess::startDetached(fromLocal(program), arguments, fromLocal(runDir));
}

}  // namespace tarvel
