/*
 * Turns JSON content files into objects kept in one process-wide store, keyed by the exact path
 * text. Load answers from the store when it can; otherwise it parses the file, makes an object of
 * the named type, stores it, fills it, and only then resolves references and runs the types'
 * checks. A failure after storing takes the object out again, so the next Load of that path reads
 * the file afresh. The store owns the objects and callers get plain pointers.
 */
#include "engine/data/assets.h"

#include <cstdlib>
#include <filesystem>

#include "engine/data/files.h"
#include "engine/data/json_file.h"
#include "engine/data/read_context.h"
#include "engine/data/registry.h"

namespace sb {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxContentPath = 1024;
}

static std::string& RootStorage() {
  // Worked out once, on first use, so a later change of the environment variable has no effect; an
  // empty variable counts as unset.
  static std::string root = [] {
    if (const char* env = std::getenv("SKYBRAWL_CONTENT"); env && *env) return std::string(env);
#ifdef SKYBRAWL_DEFAULT_CONTENT
    return std::string(SKYBRAWL_DEFAULT_CONTENT);
#else
    return std::string("content");
#endif
  }();
  return root;
}

void Assets::SetContentRoot(std::string dir) { RootStorage() = std::move(dir); }
const std::string& Assets::ContentRoot() { return RootStorage(); }

std::string Assets::Resolve(std::string_view contentPath) {
  fs::path p{std::string(contentPath)};
  if (contentPath.empty() || p.is_absolute()) return {};
  // Compares whole path parts: "a/../b.json" is refused, while "a..b.json" passes.
  for (const auto& part : p)
    if (part == "..") return {};
  return (fs::path(ContentRoot()) / p).string();
}

Assets::AssetMap& Assets::Store() {
  // Never destroyed: the assets go with the process's memory at exit rather
  // than one by one (a prefab's tree, a sound's samples: milliseconds at the
  // end of every run), and nothing torn down at exit finds an asset gone.
  // Clear() still frees them where a program needs to.
  static auto* store = new AssetMap();
  return *store;
}

Object* Assets::Find(std::string_view path) {
  auto it = Store().find(path);
  return it == Store().end() ? nullptr : it->second.get();
}

Object* Assets::Add(std::string path, std::unique_ptr<Object> asset) {
  if (auto* a = dynamic_cast<Asset*>(asset.get())) a->_path = path;
  Object* raw = asset.get();
  // An asset already stored under this path is destroyed here, and plain pointers to it go stale.
  Store()[std::move(path)] = std::move(asset);
  return raw;
}

void Assets::Clear() { Store().clear(); }

bool ReadContentJson(std::string_view contentPath, Json& out, std::string& error) {
  // A file API that takes C strings would stop at the NUL and open a different path from the one
  // named.
  if (contentPath.find('\0') != std::string_view::npos) {
    error = Shorten(contentPath) + ": not a path inside the content folder";
    return false;
  }
  if (contentPath.size() > kMaxContentPath) {
    error = Shorten(contentPath) + ": a content path longer than " + std::to_string(kMaxContentPath) + " characters";
    return false;
  }
  std::string bytes;
  if (!Files::ReadContent(contentPath, bytes, error, ContentLimits::kMaxFileBytes)) return false;
  return ParseContentText(bytes, out, error, contentPath);
}

Object* Assets::Load(std::string_view path, std::string* error, const TypeInfo* expected) {
  // Also finds an asset still being read further up the call stack, which keeps two assets that
  // name each other from recursing forever; its fields may not be filled yet.
  if (Object* o = Find(path)) {
    if (expected) {
      const TypeInfo* t = TypeRegistry::Instance().TypeOf(*o);
      if (!t || !t->IsA(*expected)) {
        if (error) *error = std::string(path) + ": expected an asset of type " + expected->name;
        return nullptr;
      }
    }
    return o;
  }
  std::string err;
  Json j;
  auto fail = [&](std::string msg) -> Object* {
    if (error) *error = std::move(msg);
    return nullptr;
  };
  if (!ReadContentJson(path, j, err)) return fail(err);
  std::string label(path);
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    return fail(label + ": expected an object with a \"type\", found " + ReadContext::Describe(j));
  const TypeInfo* type = TypeRegistry::Instance().Find(j["type"].get<std::string>());
  if (!type) return fail(label + ": unknown type '" + Shorten(j["type"].get<std::string>()) + "'");
  if (!type->isAsset || !type->makeObject) return fail(label + ": type '" + type->name + "' is not an asset");
  if (expected && !type->IsA(*expected))
    return fail(label + ": expected an asset of type " + expected->name + ", found " + type->name);

  std::unique_ptr<Object> obj = type->makeObject();
  obj->SetName(std::filesystem::path(label).stem().string());
  // In the store before its fields are read, so assets can name each other.
  std::string key(path);
  Object* raw = Add(key, std::move(obj));
  ReadContext ctx(label);
  bool ok = true;
  try {
    // A prefab keeps its tree as JSON; nothing inside "root" is interpreted here.
    if (auto* prefab = dynamic_cast<Prefab*>(raw)) {
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "root" && it.key() != "generated_by") ok = ctx.FailMessage("unknown key '" + Shorten(it.key()) + "' in a prefab");
      if (ok && (!j.contains("root") || !j["root"].is_object())) ok = ctx.FailMessage("a prefab needs a \"root\" object");
      if (ok) prefab->SetRoot(std::move(j["root"]));  // j is this call's own
    } else if (type->customRead) {
      ok = type->customRead(*raw, j, ctx);
    } else {
      for (auto it = j.begin(); it != j.end() && ok; ++it)
        if (it.key() != "type" && it.key() != "fields" && it.key() != "generated_by") ok = ctx.FailMessage("unknown key '" + Shorten(it.key()) + "'");
      // Without "fields" the object keeps the values it was made with.
      if (ok && j.contains("fields")) {
        const Json& fields = j["fields"];
        if (!fields.is_object()) {
          ok = ctx.Fail("\"fields\": an object", fields);
        } else {
          ctx.SetComponent(type->name);
          for (auto it = fields.begin(); it != fields.end() && ok; ++it) {
            ctx.SetField(it.key());
            const FieldInfo* f = type->FindField(it.key());
            if (!f) ok = ctx.FailMessage("unknown field");
            else ok = f->read(raw, it.value(), ctx);
          }
        }
      }
    }
    // Runs the reads that fields put off, such as object references, before the checks, so a check
    // sees them filled in.
    if (ok) ok = ctx.ResolveDeferred();
    // Collected from the type up to its furthest base and walked backwards below: for C derived
    // from B derived from A the checks run A, B, C, so a derived check can count on its bases
    // having passed.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = type; t; t = t->base) chain.push_back(t);
    ctx.SetComponent(type->name);
    ctx.SetField("");
    for (auto it = chain.rbegin(); ok && it != chain.rend(); ++it)
      if ((*it)->check) ok = (*it)->check(*raw, ctx);
  } catch (const std::exception& e) {
    // Turns a throw from a reader or check into an ordinary failure, so the half-read object is
    // still removed below.
    ok = ctx.FailException(e);
  }
  if (!ok) {
    if (error) *error = ctx.Error().empty() ? label + ": could not be read" : ctx.Error();
    // Erased by key, since nested loads may have added entries and rehashed the map; raw is dead
    // after this.
    Store().erase(key);
    return nullptr;
  }
  return raw;
}

}  // namespace sb
