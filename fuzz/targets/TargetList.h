// Every fuzz target, once. The registry in FuzzTarget.cpp, the factories'
// declarations in Targets.h and the build (fuzz/CMakeLists.txt makes one
// libFuzzer binary per line, reading the names from here) all expand this
// list. A target's name is also its corpus folder, fuzz/corpus/<name>/.
// No include guard: each user defines BV_FUZZ_TARGET(name, factory) first.
BV_FUZZ_TARGET(unlocked_data, MakeUnlockedDataFuzz)
BV_FUZZ_TARGET(script, MakeScriptFuzz)
BV_FUZZ_TARGET(html_color, MakeHtmlColorFuzz)
BV_FUZZ_TARGET(form, MakeFormFuzz)
BV_FUZZ_TARGET(level_random, MakeLevelRandomFuzz)
BV_FUZZ_TARGET(level, MakeLevelFuzz)
BV_FUZZ_TARGET(play, MakePlayFuzz)
BV_FUZZ_TARGET(command_line, MakeCommandLineFuzz)
BV_FUZZ_TARGET(feedback_url, MakeFeedbackUrlFuzz)
BV_FUZZ_TARGET(store_file, MakeStoreFileFuzz)
BV_FUZZ_TARGET(picture, MakePictureFuzz)
BV_FUZZ_TARGET(run_record, MakeRunRecordFuzz)
