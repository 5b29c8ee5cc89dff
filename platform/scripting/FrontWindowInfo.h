#pragma once
// What scripts may learn of the front window. The desktop layer supplies a provider; scripts read the
// window afresh on each request, so a title that changed while the window stayed in front is seen.

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform {

struct FrontWindowInfo {
    QString title;
    qint64 pid = 0; // 0 when unknown
    quint32 windowId = 0;
    QString wmClass;    // the class part of WM_CLASS
    QString wmInstance; // the instance part (may carry extra text)
    // Further window properties by their X11 names (texts, numbers or lists of them).
    QVariantMap properties;
};

class FrontWindowInfoProvider
{
public:
    virtual ~FrontWindowInfoProvider() = default;
    // The current front window, or nothing when there is none.
    virtual std::optional<FrontWindowInfo> frontWindow() = 0;
};

// A provider that answers what it was told; for tests.
class FakeFrontWindowInfoProvider : public FrontWindowInfoProvider
{
public:
    void setFrontWindow(std::optional<FrontWindowInfo> window) { m_window = std::move(window); }
    std::optional<FrontWindowInfo> frontWindow() override
    {
        ++m_requests;
        return m_window;
    }
    int requests() const { return m_requests; }

private:
    std::optional<FrontWindowInfo> m_window;
    int m_requests = 0;
};

// The process-wide provider that scripts use unless their options name another. Until one is set, scripts
// see no front window. Main thread only.
std::shared_ptr<FrontWindowInfoProvider> frontWindowInfoProvider();
void setFrontWindowInfoProvider(std::shared_ptr<FrontWindowInfoProvider> provider);

} // namespace platform
