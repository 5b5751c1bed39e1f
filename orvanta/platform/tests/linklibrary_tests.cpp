// The binding of the link library by name.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QStringList>

#include "orvanta/platform/linklibrary.h"

// Checks how the table of link functions, reached through Link(), is filled from a shared library
// by export name. SetLinkApi replaces the table for the whole program, so tests that look at it
// first install the no-op one, and the test with the real library puts that back at its end.
// BindHalvoranLink returns false and explains itself in the error text when the library or an
// export is missing.
TEST(LinkBinding, TheTableBeforeBindingDoesNothing) {
    SetLinkApi(NoopLinkApi());
    EXPECT_EQ(Link().ConnectToCP(0, 1, "", "", ""), 0);
    EXPECT_EQ(Link().GetZoneState(3), 0);
    char text[8] = "x";
    EXPECT_EQ(Link().GetErrorString(text, 8), 0);
    Link().ArmArea(0);
}

TEST(LinkBinding, AMissingLibraryIsReportedAndLeavesTheTable) {
    SetLinkApi(NoopLinkApi());
    QString error;
    EXPECT_FALSE(BindHalvoranLink(&error, QStringLiteral("/nonexistent/libHalvoranLink.so.1")));
    EXPECT_TRUE(error.contains(QStringLiteral("libHalvoranLink.so.1"))) << error.toStdString();
    // Calling through the table after the failed load shows that its entries can still be called.
    EXPECT_EQ(Link().GetZoneState(0), 0);
}

TEST(LinkBinding, AMissingExportIsNamed) {
    QString error;
    // The library at this path has ConnectToCP and DisconnectCP only. Both names looked for must
    // be in the one message, so binding may not stop at the first export it misses.
    EXPECT_FALSE(BindHalvoranLink(&error, QStringLiteral(FAKELINK_PARTIAL_PATH)));
    EXPECT_TRUE(error.contains(QStringLiteral("GetErrorString"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("SetMessagePumpFunction")));
    EXPECT_FALSE(error.contains(QStringLiteral("DisconnectCP,")));
}

#ifdef HALVORANLINK_PATH
// The exports the program binds that the built library does not have.
QStringList ExportsMissingFromTheBuiltLibrary() {
    QStringList missing;
    void* handle = dlopen(HALVORANLINK_PATH, RTLD_NOW | RTLD_LOCAL);
    // A non-empty list makes the caller's isEmpty() check fail with this text as the reason.
    if (!handle)
        return {QStringLiteral("(library not loadable)")};
// HALVORANLINK_EXPORTS applies the macro to each name in its list, so an export added there is
// checked here and in CHECK_BOUND without a change to this test.
#define CHECK_EXPORTED(name)   \
    if (!dlsym(handle, #name)) \
        missing << QStringLiteral(#name);
    HALVORANLINK_EXPORTS(CHECK_EXPORTED)
#undef CHECK_EXPORTED
    return missing;
}

TEST(LinkBinding, TheRealLibraryBindsEveryExport) {
    const QStringList missing = ExportsMissingFromTheBuiltLibrary();
    ASSERT_TRUE(missing.isEmpty()) << "the link library does not export: "
                                   << missing.join(' ').toStdString();
    QString error;
    ASSERT_TRUE(BindHalvoranLink(&error, QStringLiteral(HALVORANLINK_PATH))) << error.toStdString();
    const HalvoranLinkApi& api = Link();
#define CHECK_BOUND(name) EXPECT_NE(reinterpret_cast<const void*>(api.name), nullptr) << #name;
    HALVORANLINK_EXPORTS(CHECK_BOUND)
#undef CHECK_BOUND
    char text[64] = {};
    EXPECT_EQ(api.DisconnectCP(), 0);  // not connected
    api.GetErrorString(text, sizeof text);
    RegisterMessagePump();
    // Takes the registered pump out of the library again before the table goes back to the no-op
    // one, after which Link() no longer reaches the library.
    api.SetMessagePumpFunction(nullptr);
    SetLinkApi(NoopLinkApi());
}
#endif
