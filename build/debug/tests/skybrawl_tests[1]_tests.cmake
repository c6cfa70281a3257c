add_test([=[Smoke.World]=]  /work/main/build/debug/tests/skybrawl_tests [==[--gtest_filter=Smoke.World]==] --gtest_also_run_disabled_tests)
set_tests_properties([=[Smoke.World]=]  PROPERTIES WORKING_DIRECTORY /work/main/build/debug/tests SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==] TIMEOUT 300)
set(  skybrawl_tests_TESTS Smoke.World)
