#include "platform/system/rc/RcCompiler.h"

#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/rc/RcParser.h"
#include "platform/system/rc/RcPreprocessor.h"
#include "platform/system/rc/RcTextStore.h"

RcCompileResult CompileResourceScript(const std::string& scriptPath, std::string_view script,
                                      const std::vector<std::string>& includeFolders) {
  CRcTextStore texts;  // what the tokens refer to: it outlives them
  CRcPreprocessor preprocessor(includeFolders, texts);
  RcTokens tokens = preprocessor.Process(scriptPath, script);
  const std::size_t slash = scriptPath.rfind('/');
  std::vector<std::string> fileFolders{slash == std::string::npos ? std::string(".") : scriptPath.substr(0, slash)};
  fileFolders.insert(fileFolders.end(), includeFolders.begin(), includeFolders.end());
  RcCompileResult result;
  result.dependencies = preprocessor.Dependencies();
  std::vector<ResourceBundleItem> items;
  {
    // The tokens are let go once parsed, before the bundle is made.
    CRcParser parser(std::move(tokens), fileFolders);
    items = parser.Parse();
    result.dependencies.insert(result.dependencies.end(), parser.ReferencedFiles().begin(),
                               parser.ReferencedFiles().end());
  }
  // The bundle counts its offsets and sizes in 32 bits: more would wrap.
  if (const std::uint64_t size = ResourceBundleSize(items); size > kResourceBundleLimit) {
    throw CRcError(scriptPath, 0,
                   "its resources come to " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(kResourceBundleLimit) + " a resource bundle can hold");
  }
  result.bundle = WriteResourceBundle(std::move(items));
  return result;
}
