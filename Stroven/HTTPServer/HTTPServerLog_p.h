#pragma once
// The server's one logging category, shared by the server and its connections.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHTTPServer)
