#include "core/appactions/AppActionCurationRules.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "core/foundation/MenuText.h"
#include "core/foundation/Text.h"

namespace corvane {
namespace {

// A shortcut as the rules see it: key code and modifiers, not its display text.
struct ShortcutSignature {
  uint16_t keyCode;
  ModifierSet modifiers;
  auto operator<=>(const ShortcutSignature&) const = default;
};

ShortcutSignature signatureOf(const ShortcutSpec& shortcut) { return ShortcutSignature{shortcut.keyCode, shortcut.modifiers}; }

struct TitleRow {
  std::string_view prefix;
  std::string_view title;
};
struct SignatureTitles {
  ShortcutSignature signature;
  std::vector<std::string_view> titles;
};
struct RankedTitles {
  int rank;
  std::vector<std::string_view> titles;
};
struct RankedSignature {
  ShortcutSignature signature;
  int rank;
};

// Transcribed once from the rules; compared in folded form (see searchForm).
constexpr std::string_view kExcludedComponents[] = {
    "services", "service", "recent items", "open recent", "recent documents", "window list", "windows", "tile window", "服务", "服務", "最近使用的项目", "最近使用的項目", "最近项目", "最近項目", "整理工作区", "整理工作區", "dienste", "zuletzt benutzt", "services récents", "servicios", "elementos recientes", "servizi", "elementi recenti", "serviços", "itens recentes", "サービス", "最近使った項目", "서비스", "최근 사용 항목"};
constexpr std::string_view kExcludedTitles[] = {
    "settings", "preferences", "about", "hide others", "show all", "force quit", "lock screen", "start dictation", "emoji symbols", "emoji and symbols", "yes", "no", "ok", "cancel", "minimize", "minimize all", "fill", "center", "enter full screen", "exit full screen", "bring all to front", "设置", "設定", "偏好设置", "偏好設定", "关于", "關於", "隐藏其他", "隱藏其他", "隐藏其他应用", "隱藏其他應用程式", "显示全部", "顯示全部", "强制退出", "強制結束", "锁定屏幕", "鎖定螢幕", "开始听写", "開始聽寫", "表情与符号", "表情符號與其他符號", "是的", "否", "好", "取消", "最小化", "全部最小化", "填充", "居中", "進入全螢幕", "进入全屏幕", "退出全屏幕", "離開全螢幕", "einstellungen", "über", "andere ausblenden", "alle einblenden", "bildschirm sperren", "diktat starten", "emoji und symbole", "réglages", "préférences", "à propos", "masquer les autres", "verrouiller l écran", "démarrer la dictée", "emoji et symboles", "ajustes", "preferencias", "acerca de", "ocultar otros", "bloquear pantalla", "iniciar dictado", "emoji y símbolos", "impostazioni", "preferenze", "informazioni", "nascondi altre", "blocca schermo", "avvia dettatura", "emoji e simboli", "definições", "preferências", "sobre", "ocultar outros", "bloquear ecrã", "iniciar ditado", "emoji e símbolos", "設定", "環境設定", "このアプリケーションについて", "ほかを隠す", "画面をロック", "音声入力を開始", "絵文字と記号", "설정", "환경설정", "정보", "기타 가리기", "화면 잠금", "받아쓰기 시작", "이모티콘 및 기호"};
constexpr std::string_view kExcludedTitlePrefixes[] = {
    "force quit ", "log out ", "hide ", "quit ", "强制退出 ", "強制結束 ", "退出登录 ", "登出 ", "隐藏 ", "隱藏 ", "einstellungen für ", "beenden ", "abmelden ", "forcer à quitter ", "fermer la session ", "masquer ", "forzar salida ", "cerrar sesión ", "ocultar ", "uscita forzata ", "esci da ", "nascondi ", "forçar saída ", "terminar sessão ", "ocultar ", "強制終了 ", "ログアウト ", "を隠す", "강제 종료 ", "로그아웃 ", "가리기 "};
// The second entry is our own shorter English form of the window-tiling submenu.
constexpr std::string_view kExcludedPathFragments[] = {
    "move and resize", "move resize", "移動與調整大小", "移动与调整大小", "整理工作区", "整理工作區"};
constexpr TitleRow kUndoTitles[] = {
    {"undo", "Undo"},
    {"撤销", "撤销"},
    {"復原", "復原"},
    {"widerrufen", "Widerrufen"},
    {"annuler", "Annuler"},
    {"deshacer", "Deshacer"},
    {"annulla", "Annulla"},
    {"desfazer", "Desfazer"},
    {"取り消す", "取り消す"},
    {"실행 취소", "실행 취소"},
};
constexpr TitleRow kRedoTitles[] = {
    {"redo", "Redo"},
    {"重做", "重做"},
    {"重作", "重作"},
    {"wiederholen", "Wiederholen"},
    {"rétablir", "Rétablir"},
    {"rehacer", "Rehacer"},
    {"ripristina", "Ripristina"},
    {"refazer", "Refazer"},
    {"やり直す", "やり直す"},
    {"다시 실행", "다시 실행"},
};
const SignatureTitles kMediaEditingTitles[] = {
    {ShortcutSignature{6, ModifierSet(1)}, {"undo", "撤销", "復原", "widerrufen", "annuler", "deshacer", "annulla", "desfazer", "取り消す", "실행 취소"}},
    {ShortcutSignature{6, ModifierSet(3)}, {"redo", "重做", "重作", "wiederholen", "rétablir", "rehacer", "ripristina", "refazer", "やり直す", "다시 실행"}},
    {ShortcutSignature{7, ModifierSet(1)}, {"cut", "剪切", "剪下", "ausschneiden", "couper", "cortar", "taglia", "カット", "잘라내기"}},
    {ShortcutSignature{8, ModifierSet(1)}, {"copy", "复制", "拷贝", "複製", "kopieren", "copier", "copiar", "copia", "コピー", "복사"}},
    {ShortcutSignature{9, ModifierSet(1)}, {"paste", "粘贴", "貼上", "einfügen", "coller", "pegar", "incolla", "colar", "ペースト", "붙여넣기"}},
    {ShortcutSignature{9, ModifierSet(7)}, {"paste and match style", "paste and match formatting", "paste with formatting", "带格式粘贴", "帶格式貼上", "粘贴并匹配样式", "貼上並符合樣式", "einsetzen und stil anpassen", "coller et adapter le style", "pegar con el mismo estilo", "incolla e abbina stile", "colar e manter estilo", "スタイルを合わせてペースト", "스타일에 맞춰 붙여넣기"}},
    {ShortcutSignature{0, ModifierSet(1)}, {"select all", "全选", "全部選取", "alles auswählen", "tout sélectionner", "seleccionar todo", "seleziona tutto", "selecionar tudo", "すべてを選択", "모두 선택"}},
};
const RankedTitles kGeneralTitleRanks[] = {
    {10, {"new", "new document", "new file", "新建", "新建文档", "新建文件", "新增", "新增文件"}},
    {11, {"new window", "new finder window", "新建窗口", "新建访达窗口", "新增視窗"}},
    {12, {"new folder", "新建文件夹", "新增檔案夾"}},
    {13, {"new tab", "新建标签页", "新增標籤頁"}},
    {20, {"open", "open file", "打开", "打开文件", "開啟"}},
    {25, {"close", "close window", "关闭", "关闭窗口", "關閉"}},
    {30, {"save", "存储", "保存", "儲存"}},
    {31, {"save as", "另存为", "存储为", "另存新檔"}},
    {35, {"print", "打印", "列印"}},
    {40, {"undo", "撤销", "復原"}},
    {41, {"redo", "重做"}},
    {45, {"cut", "剪切", "剪下"}},
    {46, {"copy", "复制", "拷贝", "複製"}},
    {47, {"paste", "粘贴", "貼上"}},
    {48, {"select all", "全选"}},
    {50, {"find", "查找", "尋找"}},
    {51, {"find next", "查找下一个"}},
    {52, {"find previous", "查找上一个"}},
    {55, {"reload", "reload this page", "refresh", "重新加载", "重新加载此页", "刷新", "重新載入"}},
    {60, {"back", "返回"}},
    {61, {"forward", "前进", "前進"}},
    {65, {"quick look", "快速查看", "快速预览"}},
};
constexpr RankedSignature kGeneralShortcutRanks[] = {
    {ShortcutSignature{45, ModifierSet(1)}, 10},
    {ShortcutSignature{45, ModifierSet(3)}, 12},
    {ShortcutSignature{17, ModifierSet(1)}, 13},
    {ShortcutSignature{31, ModifierSet(1)}, 20},
    {ShortcutSignature{13, ModifierSet(1)}, 25},
    {ShortcutSignature{1, ModifierSet(1)}, 30},
    {ShortcutSignature{1, ModifierSet(3)}, 31},
    {ShortcutSignature{35, ModifierSet(1)}, 35},
    {ShortcutSignature{6, ModifierSet(1)}, 40},
    {ShortcutSignature{6, ModifierSet(3)}, 41},
    {ShortcutSignature{7, ModifierSet(1)}, 45},
    {ShortcutSignature{8, ModifierSet(1)}, 46},
    {ShortcutSignature{9, ModifierSet(1)}, 47},
    {ShortcutSignature{0, ModifierSet(1)}, 48},
    {ShortcutSignature{3, ModifierSet(1)}, 50},
    {ShortcutSignature{5, ModifierSet(1)}, 51},
    {ShortcutSignature{5, ModifierSet(3)}, 52},
    {ShortcutSignature{15, ModifierSet(1)}, 55},
    {ShortcutSignature{33, ModifierSet(1)}, 60},
    {ShortcutSignature{30, ModifierSet(1)}, 61},
    {ShortcutSignature{49, ModifierSet(0)}, 65},
};
const RankedTitles kMediaTitleRanks[] = {
    {10, {"play", "pause", "play pause", "play or pause", "播放", "暂停", "播放暂停", "播放或暫停"}},
    {20, {"previous track", "上一首", "上一首歌"}},
    {21, {"next track", "下一首", "下一首歌"}},
    {30, {"volume up", "音量加", "音量提高"}},
    {31, {"volume down", "音量减", "音量降低"}},
    {32, {"mute", "静音", "靜音"}},
    {40, {"show lyrics", "open close lyrics", "打开关闭歌词", "打开歌词", "关闭歌词"}},
    {45, {"like", "unlike", "喜欢", "取消喜欢"}},
};
constexpr RankedSignature kMediaShortcutRanks[] = {
    {ShortcutSignature{49, ModifierSet(0)}, 10}, {ShortcutSignature{123, ModifierSet(1)}, 20}, {ShortcutSignature{124, ModifierSet(1)}, 21}, {ShortcutSignature{126, ModifierSet(1)}, 30}, {ShortcutSignature{125, ModifierSet(1)}, 31},
};

std::string folded(std::string_view text) { return menutext::fullyFolded(text, menutext::kPosixLocale); }

// The tables in the folded form that search forms are compared with, built once.
struct Tables {
  std::unordered_set<std::string> excludedComponents;
  std::vector<std::string> excludedPathFragments;
  std::unordered_set<std::string> excludedTitles;
  std::vector<std::string> excludedTitlePrefixes;
  std::vector<std::pair<std::string, std::string>> undoTitles;
  std::vector<std::pair<std::string, std::string>> redoTitles;
  std::map<ShortcutSignature, std::unordered_set<std::string>> mediaEditingTitles;
  std::map<std::string, int> generalTitleRanks;
  std::map<ShortcutSignature, int> generalShortcutRanks;
  std::map<std::string, int> mediaTitleRanks;
  std::map<ShortcutSignature, int> mediaShortcutRanks;

  Tables() {
    for (auto t : kExcludedComponents) excludedComponents.insert(folded(t));
    for (auto t : kExcludedPathFragments) excludedPathFragments.push_back(folded(t));
    for (auto t : kExcludedTitles) excludedTitles.insert(folded(t));
    for (auto t : kExcludedTitlePrefixes) excludedTitlePrefixes.push_back(folded(t));
    for (const auto& row : kUndoTitles) undoTitles.emplace_back(folded(row.prefix), std::string(row.title));
    for (const auto& row : kRedoTitles) redoTitles.emplace_back(folded(row.prefix), std::string(row.title));
    for (const auto& row : kMediaEditingTitles) {
      for (auto t : row.titles) mediaEditingTitles[row.signature].insert(folded(t));
    }
    for (const auto& row : kGeneralTitleRanks) {
      for (auto t : row.titles) generalTitleRanks.emplace(folded(t), row.rank);
    }
    for (const auto& row : kGeneralShortcutRanks) generalShortcutRanks.emplace(row.signature, row.rank);
    for (const auto& row : kMediaTitleRanks) {
      for (auto t : row.titles) mediaTitleRanks.emplace(folded(t), row.rank);
    }
    for (const auto& row : kMediaShortcutRanks) mediaShortcutRanks.emplace(row.signature, row.rank);
  }
};

const Tables& tables() {
  static const Tables instance;
  return instance;
}

constexpr std::string_view kMediaCategory = "media";

bool isMedia(const std::optional<std::string>& categoryID) { return categoryID && *categoryID == kMediaCategory; }

bool isMediaEditingCommand(const std::string& searchFormOfTitle, const ShortcutSpec& shortcut) {
  const auto& table = tables().mediaEditingTitles;
  auto row = table.find(signatureOf(shortcut));
  return row != table.end() && row->second.contains(searchFormOfTitle);
}

}  // namespace

std::string AppActionCurationRules::searchForm(std::string_view text) {
  std::string s = menutext::collapsedWhiteSpace(text::trimmed(folded(text)));
  return text::trimmed(menutext::punctuationAsSpace(s));
}

std::string AppActionCurationRules::stableTitle(const std::string& title, const ShortcutSpec& shortcut) {
  if (shortcut.keyCode != 6) return title;
  const std::vector<std::pair<std::string, std::string>>* rows = nullptr;
  if (shortcut.modifiers == ModifierSet::command) rows = &tables().undoTitles;
  if (shortcut.modifiers == (ModifierSet::command | ModifierSet::shift)) rows = &tables().redoTitles;
  if (rows == nullptr) return title;
  const std::string form = searchForm(title);
  for (const auto& [prefix, stable] : *rows) {
    if (form.starts_with(prefix)) return stable;
  }
  return title;
}

bool AppActionCurationRules::isSearchable(const std::string& title, const std::vector<std::string>& menuPath,
                                          const ShortcutSpec& shortcut) {
  const Tables& t = tables();
  const std::string form = searchForm(title);
  if (form.empty()) return false;
  if (t.excludedComponents.contains(form)) return false;
  for (const auto& entry : menuPath) {
    const std::string entryForm = searchForm(entry);
    if (t.excludedComponents.contains(entryForm)) return false;
    for (const auto& fragment : t.excludedPathFragments) {
      if (entryForm.find(fragment) != std::string::npos) return false;
    }
  }
  if (t.excludedTitles.contains(form)) return false;
  for (const auto& prefix : t.excludedTitlePrefixes) {
    if (form.starts_with(prefix)) return false;
  }

  const ModifierSet m = shortcut.modifiers;
  switch (shortcut.keyCode) {
    case 4:   // H: Hide
    case 12:  // Q: Quit
    case 46:  // M: Minimize
      return !m.contains(ModifierSet::command);
    case 43:  // comma: Settings
    case 50:  // grave accent: cycle windows
      return m != ModifierSet::command;
    case 53:  // Escape: Force Quit
      return !m.contains(ModifierSet::command | ModifierSet::option);
    default:
      return true;
  }
}

bool AppActionCurationRules::isRelevantToCategory(const std::string& title, const ShortcutSpec& shortcut,
                                                  const std::optional<std::string>& categoryID) {
  return !(isMedia(categoryID) && isMediaEditingCommand(searchForm(title), shortcut));
}

std::vector<DiscoveredAppAction> AppActionCurationRules::searchableActions(
    const std::vector<DiscoveredAppAction>& actions, const std::optional<std::string>& categoryID) {
  std::vector<DiscoveredAppAction> kept;
  for (const auto& action : actions) {
    if (action.source == DiscoveredAppActionSource::manual) {
      kept.push_back(action);
      continue;
    }
    if (!isSearchable(action.name, action.menuPath, action.shortcut)) continue;
    if (!isRelevantToCategory(action.name, action.shortcut, categoryID)) continue;
    DiscoveredAppAction stable = action;
    stable.name = stableTitle(action.name, action.shortcut);
    kept.push_back(std::move(stable));
  }
  return kept;
}

std::optional<int> AppActionCurationRules::featuredRank(const AppActionDefinition& action,
                                                        const std::optional<std::string>& categoryID) {
  const Tables& t = tables();
  const bool media = isMedia(categoryID);
  const auto& titleRanks = media ? t.mediaTitleRanks : t.generalTitleRanks;
  const auto& shortcutRanks = media ? t.mediaShortcutRanks : t.generalShortcutRanks;
  if (auto found = titleRanks.find(searchForm(action.name)); found != titleRanks.end()) return found->second;
  if (auto found = shortcutRanks.find(signatureOf(action.shortcut)); found != shortcutRanks.end()) return found->second;
  return std::nullopt;
}

std::vector<AppActionDefinition> AppActionCurationRules::featuredActions(
    const std::vector<AppActionDefinition>& actions, const std::set<std::string>& officialActionIDs,
    const std::optional<std::string>& categoryID, int automaticLimit) {
  std::vector<const AppActionDefinition*> official, manual;
  struct Ranked {
    int rank;
    size_t position;
    const AppActionDefinition* action;
  };
  std::vector<Ranked> ranked;
  for (size_t i = 0; i < actions.size(); ++i) {
    const auto& action = actions[i];
    if (!action.source ||
        (*action.source == DiscoveredAppActionSource::scanned && officialActionIDs.contains(action.id))) {
      official.push_back(&action);
    } else if (*action.source == DiscoveredAppActionSource::manual) {
      manual.push_back(&action);
    } else if (auto rank = featuredRank(action, categoryID)) {
      ranked.push_back(Ranked{*rank, i, &action});
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });

  std::vector<AppActionDefinition> result;
  for (const auto* a : manual) result.push_back(*a);
  for (const auto* a : official) result.push_back(*a);
  const long room = static_cast<long>(automaticLimit) - static_cast<long>(official.size());
  for (long i = 0; i < room && i < static_cast<long>(ranked.size()); ++i) result.push_back(*ranked[static_cast<size_t>(i)].action);
  return result;
}

}  // namespace corvane
