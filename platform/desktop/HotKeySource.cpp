#include "platform/desktop/HotKeySource.h"

#include "platform/desktop/DesktopBackend_p.h"

namespace platform {

namespace detail {
std::unique_ptr<HotKeySource> makeX11HotKeySource();
} // namespace detail

namespace {
std::unique_ptr<HotKeySource>& sharedSource()
{
    static std::unique_ptr<HotKeySource> source;
    return source;
}

constexpr Qt::KeyboardModifiers counted =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;
} // namespace

HotKeySource& HotKeySource::shared()
{
    auto& source = sharedSource();
    if (!source)
        source = create();
    return *source;
}

void HotKeySource::setShared(std::unique_ptr<HotKeySource> source)
{
    sharedSource() = std::move(source);
}

std::unique_ptr<HotKeySource> HotKeySource::create(Backend backend)
{
    if (backend == Backend::Automatic)
        backend = detail::desktopBackendIsFake() ? Backend::Fake : Backend::X11;
    if (backend == Backend::Fake)
        return std::make_unique<FakeHotKeySource>();
    return detail::makeX11HotKeySource();
}

HotKeySource::Grab FakeHotKeySource::grab(quint32 id, quint32 keycode, Qt::KeyboardModifiers modifiers)
{
    const Combination wanted{keycode, modifiers & counted};
    m_grabs.remove(id);
    if (m_taken.contains(wanted))
        return Grab::Taken;
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it)
        if (it.value() == wanted)
            return Grab::Taken;
    m_grabs.insert(id, wanted);
    return Grab::Grabbed;
}

void FakeHotKeySource::press(quint32 keycode, Qt::KeyboardModifiers modifiers)
{
    const Combination pressed{keycode, modifiers & counted};
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it)
        if (it.value() == pressed) {
            emit released(it.key());
            return;
        }
}

} // namespace platform
