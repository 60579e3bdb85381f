// Qt in the Qt-free model.
#include <QString>
