#include "platform/text/isolated_text.h"

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar popDirectionalIsolate(0x2069);

} // namespace

QString isolateLeftToRight(const QString &value)
{
    return leftToRightIsolate + value + popDirectionalIsolate;
}
