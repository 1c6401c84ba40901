// Holds the sources to the layering of layers.txt: a file includes headers of
// its own layer and of the layers below it only, and a Qt-free layer includes
// no Qt header. Tests are held to the layer they test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path cRoot = ZS_SOURCE_DIR;

struct TLayer {
  std::string Folder;
  bool Qt = false;
  std::vector<std::string> Uses;
};

std::vector<TLayer> ReadLayers() {
  std::ifstream In(cRoot / "tests/layering/layers.txt");
  std::vector<TLayer> Layers;
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream Words(Line);
    TLayer L;
    std::string Qt, Use;
    Words >> L.Folder >> Qt;
    L.Qt = Qt == "qt";
    while (Words >> Use)
      L.Uses.push_back(Use);
    Layers.push_back(L);
  }
  return Layers;
}

const std::vector<TLayer> &Layers() {
  static const std::vector<TLayer> All = ReadLayers();
  return All;
}

const TLayer *Find(const std::string &Folder) {
  for (const TLayer &L : Layers())
    if (L.Folder == Folder) return &L;
  return nullptr;
}

// Whether From may include To: its own layer, what it uses, and what those use.
bool MayUse(const TLayer &From, const TLayer &To, int Depth = 0) {
  if (&From == &To) return true;
  if (Depth > int(Layers().size())) return false;
  for (const std::string &U : From.Uses)
    if (const TLayer *Next = Find(U); Next && MayUse(*Next, To, Depth + 1)) return true;
  return false;
}

bool Within(const fs::path &P, const fs::path &Dir) {
  auto [D, _] = std::mismatch(Dir.begin(), Dir.end(), P.begin(), P.end());
  return D == Dir.end();
}

// The layer a file belongs to: the longest layer folder holding it, for a test
// the layer its folder tests. Null for files of no layer (shared test helpers).
const TLayer *LayerOf(const fs::path &File) {
  fs::path Rel = File.lexically_relative(cRoot);
  const TLayer *Best = nullptr;
  if (Within(Rel, "src")) {
    for (const TLayer &L : Layers())
      if (Within(Rel, fs::path("src") / L.Folder) &&
          (!Best || L.Folder.size() > Best->Folder.size()))
        Best = &L;
  } else if (Within(Rel, "tests") && std::distance(Rel.begin(), Rel.end()) > 2) {
    std::string Name = (++Rel.begin())->string();
    for (const TLayer &L : Layers())
      if (fs::path(L.Folder).filename() == Name) Best = &L;
  }
  return Best;
}

bool IsQtHeader(const std::string &Name) {
  static const std::regex Qt(R"(Q[A-Z]\w*|Qt\w*/.*)");
  return std::regex_match(Name, Qt);
}

// The project file an include names, or an empty path for one from elsewhere.
fs::path Resolve(const fs::path &File, const std::string &Name, bool Quoted) {
  std::vector<fs::path> Dirs = {cRoot / "src", cRoot / "tests"};
  if (Quoted) Dirs.insert(Dirs.begin(), File.parent_path());
  for (const fs::path &D : Dirs)
    if (fs::exists(D / Name)) return (D / Name).lexically_normal();
  return {};
}

std::vector<std::string> Violations(const fs::path &File, const TLayer &Own) {
  static const std::regex Include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> Found;
  std::ifstream In(File);
  std::string Line;
  std::string Where = File.lexically_relative(cRoot).string();
  for (int N = 1; std::getline(In, Line); ++N) {
    std::smatch M;
    if (!std::regex_search(Line, M, Include)) continue;
    std::string Name = M[2], At = Where + ":" + std::to_string(N) + ": ";
    if (!Own.Qt && IsQtHeader(Name)) {
      Found.push_back(At + "includes <" + Name + ">, but " + Own.Folder + " builds without Qt");
      continue;
    }
    fs::path Target = Resolve(File, Name, M[1] == "\"");
    if (Target.empty()) continue;
    const TLayer *To = LayerOf(Target);
    if (!To && Within(Target.lexically_relative(cRoot), "src"))
      Found.push_back(At + "includes " + Name + ", which is in no layer of layers.txt");
    else if (To && !MayUse(Own, *To))
      Found.push_back(At + "includes " + Name + ", but " + Own.Folder + " may not use " +
                      To->Folder);
  }
  return Found;
}

bool IsSource(const fs::path &P) {
  return P.extension() == ".cpp" || P.extension() == ".h";
}

std::vector<fs::path> Sources(const fs::path &Dir) {
  std::vector<fs::path> Files;
  for (const auto &E : fs::recursive_directory_iterator(Dir))
    if (E.is_regular_file() && IsSource(E.path())) Files.push_back(E.path());
  std::sort(Files.begin(), Files.end());
  return Files;
}

// One case a top folder (src or tests) and a layer: the files of that layer in it.
struct TFolderCase {
  std::string Top;
  const TLayer *Layer;
};

std::vector<TFolderCase> FolderCases() {
  std::vector<TFolderCase> Cases;
  for (const char *Top : {"src", "tests"})
    for (const TLayer &L : Layers())
      Cases.push_back({Top, &L});
  return Cases;
}

void PrintTo(const TFolderCase &C, std::ostream *Out) {
  *Out << C.Top << '/' << C.Layer->Folder;
}

class Layering : public testing::TestWithParam<TFolderCase> {};

TEST_P(Layering, IncludesOnlyItsOwnLayerAndTheLayersBelow) {
  std::vector<std::string> Found;
  for (const fs::path &F : Sources(cRoot / GetParam().Top))
    if (LayerOf(F) == GetParam().Layer)
      for (const std::string &V : Violations(F, *GetParam().Layer))
        Found.push_back(V);
  EXPECT_EQ(Found, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Folders, Layering, testing::ValuesIn(FolderCases()),
                         [](const testing::TestParamInfo<TFolderCase> &Info) {
                           std::string Name = Info.param.Top + "_" + Info.param.Layer->Folder;
                           std::replace(Name.begin(), Name.end(), '/', '_');
                           return Name;
                         });

TEST(LayerTable, EverySourceBelongsToALayer) {
  std::vector<std::string> Orphans;
  for (const fs::path &F : Sources(cRoot / "src"))
    if (!LayerOf(F)) Orphans.push_back(F.lexically_relative(cRoot).string());
  EXPECT_EQ(Orphans, std::vector<std::string>{});
}

TEST(LayerTable, PointsOnlyDownward) {
  for (const TLayer &L : Layers())
    for (const std::string &U : L.Uses) {
      const TLayer *To = Find(U);
      ASSERT_NE(To, nullptr) << L.Folder << " uses " << U << ", which is no layer";
      EXPECT_FALSE(MayUse(*To, L)) << L.Folder << " and " << U << " use each other";
      EXPECT_TRUE(L.Qt || !To->Qt) << L.Folder << " is Qt-free but uses " << U;
    }
}

} // namespace
