// Placeholder entry until the main window lands.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::puts("Tarvel: the main window is not built yet.");
    return 0;
}
