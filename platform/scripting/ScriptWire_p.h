#pragma once
// What the program and a script's helper process say to each other: frames of a length (4 bytes,
// big-endian) and a serialised list, the first item of which says what the frame is.

#include "platform/scripting/Descriptor.h"

#include <QByteArray>
#include <QVariantList>

#include <optional>

namespace platform::detail {

enum class WireKind : int {
    Load = 1,        // source, file name                    (program -> helper)
    Call = 2,        // handler name, argument list          (program -> helper)
    HostRequest = 3, // host function name, argument list    (helper -> program)
    HostReply = 4,   // the answer                           (program -> helper)
    Done = 5,        // error number, message, result        (helper -> program)
};

// Frames above this size are refused: nothing a plug-in says needs more.
inline constexpr quint32 kMaxFrameBytes = 16u << 20;

QByteArray encodeFrame(WireKind kind, const QVariantList& items);
// Takes one whole frame off the front of the buffer. Nothing while the frame is incomplete; *bad is
// set for a frame that is too big or does not decode.
std::optional<QVariantList> takeFrame(QByteArray& buffer, bool* bad);

QByteArray encodeDescriptor(const Descriptor& d);
// An invalid descriptor for bytes that do not decode.
Descriptor decodeDescriptor(const QByteArray& bytes);

} // namespace platform::detail
