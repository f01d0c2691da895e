#include <gtest/gtest.h>

#include "app/nimbra.hpp"
#include "app/screen_saver.hpp"
#include "gl/model_module.hpp"
#include "module/registry.hpp"
#include "platform/module/module.hpp"
#include "platform/module/nimgl_exports.hpp"

extern "C" bool nimglChooseModule(const char* name);
extern "C" void nimglShutdown();

namespace {

// Every entry point that the host may look up is there, by the ordinal or the name that the
// contract gives, and it is the library's function of that name, not another of the same type.
TEST(Exports, EachEntryPointOfTheContractIsTheLibrarysOwnFunction)
{
    namespace exports = nimgl::exports;
    IDynamicLinkLibrary library("nimgl");
    EXPECT_EQ(library.entry(exports::addModule), &addModule);
    EXPECT_EQ(library.entry(exports::addModel), &addModel);
    EXPECT_EQ(library.entry(exports::runApplication), &RunApplication);
    EXPECT_EQ(library.entry(exports::runDialog), &RunDialog);
    EXPECT_EQ(library.entry(exports::lockup), &Lockup);
    EXPECT_EQ(library.entry(exports::chooseModule), &nimglChooseModule);
    EXPECT_EQ(library.entry(exports::shutdown), &nimglShutdown);
    // The named ordinals answer to their names as well.
    EXPECT_EQ(library.entry(EntryPoint<decltype(addModule)>{0, exports::addModule.name}), &addModule);
    EXPECT_EQ(library.entry(EntryPoint<decltype(addModel)>{0, exports::addModel.name}), &addModel);
}

}  // namespace
