/*
 * Holds the constant rows from which the event log builds its lookup maps: endpoints, log-in steps
 * and result codes. The arrays have static storage and their texts are literals, so the spans
 * handed out stay valid for the whole run. EventLog::Init converts the texts and copies them into
 * its maps, so a row added here needs no other change to be found.
 */
#include "tq_common/log/event_log_tables.h"

namespace event_log_tables {

namespace {

using Api = ServiceConfig::DefenseApi;

// The kind steers EventLog::ExtraText: the three named constants make it parse the request body,
// while the plain numbers only make the URL known. A new row that reuses 2, 4 or 5 would therefore
// have its body parsed too. Keep each endpoint on one row, since the maps keep the first entry for
// a URL.
constexpr UrlRow kUrls[] = {
    {Api::kGetOrderData, L"获取订单数据", 0},
    {Api::kHeartBeat, L"", 1},
    {Api::kNotifyLoginResult, L"上报登陆结果", kLoginResultKind},
    {Api::kNotifyStatus, L"账号回收", 3},
    {Api::kNotifyLoginStep, L"上报神策登陆步骤", kLoginStepKind},
    {Api::kReportLoginTime, L"上报耗时", kLoginTimeKind},
    {Api::kExchangeAccount, L"密码错误重试", 6},
    {Api::kComplaint, L"投诉", 13},
    {Api::kReportAny, L"任意数据上报", 15},
    {Api::kTqUserInfoOperator, L"行为记录收集", 16},
    {Api::kFindDefenseGameRuleByTime, L"获取防御增量数据", 17},
    {Api::kFindDefenseGlobal, L"全局配置信息", 18},
    {Api::kGetSessionId, L"获取会话ID", 19},
    {Api::kSessionHeartBeat, L"防御模块心跳", 20},
    {Api::kCloseSession, L"关闭回话ID", 21},
};

// These codes overlap the result codes: 1001 is "全局数据初始化" as a step but "KD接口返回参数错误" as a result.
// The two tables must stay separate.
constexpr CodeRow kSteps[] = {
    {1001, L"全局数据初始化"},
    {1002, L"获取订单信息"},
    {1003, L"防御模块数据解析"},
    {1004, L"优化过后环境检测的耗时"},
    {1005, L"启动平台"},
    {1006, L"等待登录结果"},
};

// The numbering has gaps, such as 103, 407 and 3002; a code without a row gets an empty name, and
// the request line then carries no result text. Order does not matter to the lookup, but a
// repeated code would keep only its first text.
constexpr CodeRow kResults[] = {
    // The log-in as a whole, and the checks before it starts.
    {-1, L"初始化状态"},
    {0, L"成功"},
    {1, L"服务器数据错误"},
    {2, L"版本号被禁用"},
    {3, L"获取订单信息失败"},
    {4, L"订单已失效"},
    {5, L"订单数据解析失败"},
    {6, L"账号信息解析失败"},
    {7, L"防御模块数据解析失败"},
    {8, L"防御模块加载失败"},
    {9, L"环境检测失败"},
    {10, L"检测到调试工具"},
    {11, L"检测到非法程序"},
    {12, L"网络连接失败"},
    {13, L"接口请求超时"},
    {14, L"本地文件校验失败"},
    {15, L"系统版本不支持"},
    {16, L"权限不足"},
    {17, L"获取会话ID失败"},
    {18, L"不允许在虚拟机运行"},
    // Starting the game platform and driving its log-in window.
    {100, L"启动平台失败"},
    {101, L"未找到平台安装路径"},
    {102, L"平台版本过低"},
    {104, L"平台启动超时"},
    {105, L"未找到平台登录窗口"},
    {106, L"平台正在更新"},
    {107, L"平台已登录其他账号"},
    {108, L"结束平台进程失败"},
    {109, L"平台配置写入失败"},
    {110, L"平台登录界面加载超时"},
    {111, L"账号输入失败"},
    {112, L"密码输入失败"},
    {113, L"登录按钮点击失败"},
    {114, L"验证码识别失败"},
    {115, L"等待登录结果超时"},
    {116, L"用户手动中断上号流程"},
    // The account's log-in and the way into the game.
    {200, L"登录超时"},
    {201, L"登录失败"},
    {202, L"账号不存在"},
    {203, L"账号已被冻结"},
    {204, L"账号已被封禁"},
    {205, L"账号触发异地登录保护"},
    {206, L"需要短信验证"},
    {207, L"需要人脸验证"},
    {208, L"需要安全令牌验证"},
    {209, L"登录过于频繁"},
    {210, L"账号处于防沉迷限制时段"},
    {211, L"实名认证未通过"},
    {212, L"账号已在其他设备登录"},
    {213, L"游戏服务器维护中"},
    {214, L"游戏服务器连接失败"},
    {215, L"游戏启动失败"},
    {216, L"游戏版本不匹配"},
    {217, L"账号密码错误"},
    {218, L"WEGAME登录失败"},
    {219, L"WEGAME账号已经被回收"},
    {220, L"WEGAME启动失败"},
    {221, L"WEGAME需要扫码登录"},
    {222, L"WEGAME版本过低"},
    {223, L"WEGAME登录超时"},
    {224, L"WEGAME需要安全验证"},
    {225, L"WEGAME账号已在其他设备登录"},
    {226, L"WEGAME进程异常退出"},
    {227, L"游戏进程异常退出"},
    {228, L"游戏内检测到异常"},
    {229, L"进入游戏超时"},
    {230, L"账号已被租用"},
    {231, L"账号已被回收"},
    {232, L"账号信息已变更"},
    {233, L"密码已被修改"},
    {234, L"账号被挤下线"},
    {235, L"登录结果未知"},
    {236, L"第三方平台登录失败"},
    {237, L"第三方平台需要安全验证"},
    {238, L"游戏大区选择失败"},
    {239, L"游戏角色选择失败"},
    {240, L"上号完成确认失败"},
    {241, L"上号流程超时"},
    // The STEAM client.
    {400, L"STEAM启动失败"},
    {401, L"STEAM登录超时"},
    {402, L"STEAM账号密码错误"},
    {403, L"STEAM检测到VAC封禁"},
    {404, L"STEAM需要令牌验证"},
    {405, L"STEAM需要邮箱验证"},
    {406, L"STEAM账号受限"},
    {408, L"STEAM网络连接失败"},
    {409, L"STEAM客户端需要更新"},
    {410, L"STEAM账号已在其他设备登录"},
    {411, L"STEAM家庭监护已开启"},
    {412, L"STEAM库中没有该游戏"},
    // The service's own API.
    {1001, L"KD接口返回参数错误"},
    {1002, L"KD接口请求失败"},
    {1003, L"KD接口签名校验失败"},
    {1004, L"KD账号封禁"},
    {1005, L"KD设备封禁"},
    // The core client's own state.
    {2000, L"初始化线程忙碌"},
    {2001, L"初始化线程启动失败"},
    {2002, L"初始化超时"},
    {2003, L"初始化数据不完整"},
    {3000, L"致命错误"},
    {3001, L"未知异常"},
    {3003, L"重复点击"},
};

}  // namespace

// Each span takes its length from its array, so adding a row needs no count to be updated.
std::span<const UrlRow> url_rows() { return kUrls; }
std::span<const CodeRow> step_rows() { return kSteps; }
std::span<const CodeRow> result_rows() { return kResults; }

}  // namespace event_log_tables
