// The publish request, folder rules and the pipeline, through the dispatcher.
#include "bridge/ReplyWords.h"
#include "publish/FolderChooser.h"
#include "publish/PublishRequest.h"
#include "publish/Publisher.h"
#include "tests/PictureBombs.h"
#include "tests/bridge/BridgeTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace pennoria;
using namespace pennoria::testing;

TEST(PublishRequest, ArgumentsAreScannedTrimmedAndMissingOnesLeftAlone) {
    CPublishRequest full({" +1x", "\t-7", "  /web/out \n", " my.banner.swf ", "", " t.xml"});
    EXPECT_EQ(full.outMode, 1);
    EXPECT_EQ(full.embedMode, -7);
    EXPECT_EQ(full.folder, "/web/out");
    EXPECT_EQ(full.swfName, "my.banner.swf");
    EXPECT_EQ(full.pageName, "");
    EXPECT_EQ(full.xmlName, "t.xml");

    CPublishRequest few({"abc", "99999999999"});
    EXPECT_EQ(few.outMode, 0);
    EXPECT_EQ(few.embedMode, INT32_MAX);
    EXPECT_EQ(few.folder, "");
    CPublishRequest none({});
    EXPECT_EQ(none.outMode, 0);
    EXPECT_EQ(none.embedMode, 0);
}

TEST(PublishRequest, BaseNames) {
    EXPECT_EQ(PublishBaseName("banner.swf"), "banner");
    EXPECT_EQ(PublishBaseName("my.banner.swf"), "my.banner");
    EXPECT_EQ(PublishBaseName("promo"), "promo");
    EXPECT_EQ(PublishBaseName(".swf"), ".swf");
}

TEST(PublishRequest, ResourcePaths) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Art\\sky.jpg", "res/sky.jpg"},   {"images/sky.jpg", "res/sky.jpg"},
        {"C:\\Art/x\\sky.jpg", "res/sky.jpg"}, {"sky.jpg", "res/sky.jpg"},
        {"/sky.jpg", "res/sky.jpg"},
    };
    for (auto [in, out] : cases) {
        EXPECT_TRUE(ToResourcePath(in));
        EXPECT_EQ(in, out);
    }
}

TEST(FolderChooser, StatusLineShortensAfter35CodePoints) {
    const std::string exactly35(35, 'a');
    EXPECT_EQ(ShortenStatusText(exactly35), exactly35);
    EXPECT_EQ(ShortenStatusText(exactly35 + "b"), exactly35 + "...");
    // Counted in characters, never splitting one.
    std::string wide;
    for (int i = 0; i < 36; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(ShortenStatusText(wide), wide.substr(0, 70) + "...");
    EXPECT_EQ(ShortenStatusText(""), "");
}

TEST(FolderChooser, ResultCodesAndSelection) {
    platform::ScriptedDialogs dialogs;
    dialogs.AddAnswers({"/start/here", "cancel", ""});
    const std::string initial = "/start/here/and/a/rather/long/path/below";
    CFolderChooser chooser(dialogs, initial);
    EXPECT_EQ(chooser.DoModal(), kChooserOk);
    EXPECT_EQ(chooser.GetFolder(), "/start/here");
    EXPECT_EQ(dialogs.LastFolderStatus(), initial.substr(0, 35) + "...");
    EXPECT_EQ(chooser.DoModal(), kChooserCancel);
    CFolderChooser empty(dialogs, std::nullopt);
    EXPECT_EQ(empty.InitialFolder(), "");
    EXPECT_EQ(empty.DoModal(), kChooserCancel); // no path: like a virtual folder
    EXPECT_EQ(dialogs.LastFolderStatus(), "");
}

class PublishFolder : public ::testing::Test {
protected:
    HostTestBed bed;
    platform::ScriptedDialogs& dialogs = bed.dialogs;
};

TEST_F(PublishFolder, FolderIsFolderPlusBaseNameWithOneSeparator) {
    const std::string web = bed.Scratch("web");
    dialogs.AddAnswer("yes"); // the second run finds the folder of the first
    const std::pair<std::string, std::string> cases[] = {
        {"  " + web + " ", web + "/banner/"},
        {web + "/", web + "/banner/"},
    };
    for (const auto& [folder, expected] : cases) {
        CPublishRequest request({"1", "0", folder});
        PublishOutcome outcome = PublishOutcome::Published;
        ASSERT_TRUE(request.PrepareOutputFolder(outcome, dialogs));
        EXPECT_EQ(request.outputFolder, expected);
        EXPECT_TRUE(request.writePages);
        EXPECT_TRUE(request.embedPages);
        EXPECT_EQ(request.swfName, "banner.swf");
        EXPECT_EQ(request.pageName, "banner.html");
        EXPECT_EQ(request.xmlName, "template.xml");
    }
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].kind, "yesno");
}

TEST_F(PublishFolder, ExistingFolderPromptsAndNoCancels) {
    const std::string web = bed.Scratch("web");
    MakeFolders(web + "/promo");
    WriteFileText(web + "/promo/keep.txt", "mine");
    CPublishRequest request({"2", "1", web, "promo"});
    PublishOutcome outcome = PublishOutcome::Published;
    dialogs.AddAnswer("no");
    EXPECT_FALSE(request.PrepareOutputFolder(outcome, dialogs));
    EXPECT_EQ(PublishReplyWord(outcome), std::string("user cancel"));
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].kind, "yesno");
    EXPECT_EQ(dialogs.History()[0].title, "Folder Existed");
    EXPECT_EQ(dialogs.History()[0].text,
              "One or more files existed:\n\n" + web +
                  "/promo\n\nDo you want to overwrite current file(s)?\n\n"
                  "Press No to change file name, press Yes to overwrite current file.");
    EXPECT_FALSE(request.writePages);
    EXPECT_FALSE(request.embedPages);
    EXPECT_EQ(ReadFileText(web + "/promo/keep.txt"), "mine");
}

TEST_F(PublishFolder, MissingParentsAreCreated) {
    const std::string deep = bed.Scratch("a/b");
    CPublishRequest request({"1", "0", deep, "c.swf"});
    PublishOutcome outcome = PublishOutcome::Published;
    ASSERT_TRUE(request.PrepareOutputFolder(outcome, dialogs));
    EXPECT_TRUE(platform::DirectoryExists(deep + "/c"));
    EXPECT_TRUE(dialogs.History().empty());

    // A relative folder without a separator starts at the current folder, as "./name" does.
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(bed.Scratch("").c_str()), 0);
    for (const char* relative : {"newdir", "./dotted", "two/levels"}) {
        CPublishRequest inCurrent({"2", "0", relative, "r.swf"});
        EXPECT_TRUE(inCurrent.PrepareOutputFolder(outcome, dialogs)) << relative;
        EXPECT_TRUE(platform::DirectoryExists(bed.Scratch(relative) + "/r")) << relative;
    }
    ASSERT_EQ(::chdir(here), 0);
}

TEST_F(PublishFolder, NamesThatLeaveTheFolderOrBreakAPageAreRefused) {
    const std::string web = bed.Scratch("web");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"1", "0", web, "../evil.swf"},
             {"1", "0", web, "a.swf", "sub/page.html"},
             {"1", "0", web, "a.swf", "p.html", "..\\x.xml"},
             {"1", "0", web, "a.swf", "p.html", ".."},
             {"1", "0", web, "a\"><img src=x onerror=alert(1)>.swf"},
             {"1", "0", web, "a'+alert(1)+'.swf"},
             {"1", "0", web, "javascript:alert(1)"},
             {"1", "0", web, "a.swf", "p\nage.html"},
             {"1", "0", web, "a.swf", "p.html", "x<y.xml"}}) {
        CPublishRequest request(args);
        PublishOutcome outcome = PublishOutcome::Published;
        EXPECT_FALSE(request.PrepareOutputFolder(outcome, dialogs)) << args[3];
        EXPECT_EQ(PublishReplyWord(outcome), std::string("create dir failed"));
        EXPECT_EQ(dialogs.History().back().kind, "message");
        EXPECT_NE(dialogs.History().back().text.find("file name"), std::string::npos);
    }
    EXPECT_FALSE(platform::PathExists(web));
}

TEST(EnsureDirectory, CreatesLevelsAndAcceptsAnythingExisting) {
    ScratchFolder dir;
    EXPECT_TRUE(EnsureDirectory(dir / "x/y/z/"));
    EXPECT_TRUE(platform::DirectoryExists(dir / "x/y/z"));
    WriteFileText(dir / "file", "f");
    EXPECT_TRUE(EnsureDirectory(dir / "file"));
    EXPECT_FALSE(EnsureDirectory(dir / "file/below"));
}

// A full publish through the dispatcher, with the scripted movie answering the project calls.
class Publish : public ::testing::Test {
protected:
    void SetUp() override {
        bed.InstallPublishData();
        bed.Start();
        web = bed.Scratch("web");
        MakeFolders(web);
    }
    std::string Run(const std::vector<std::string>& args) {
        auto reply = bed.player.Command("OutPutProjectFilesVC", args);
        return reply ? UnwrapStringResult(*reply) : "<no reply>";
    }
    std::string Read(const std::string& name) { return ReadFileText(web + "/banner/" + name); }
    bool Exists(const std::string& name) { return platform::PathExists(web + "/banner/" + name); }

    HostTestBed bed;
    std::string web;
    // Pictures whose headers give their size, as a publish reads them.
    const std::string kJpeg = JpegOfSize(4, 3);
    const std::string kPng = PngOfSize(4, 3);
    const std::string kProject =
        "<template demoWidth=\"300\" demoHeight=\"250\">"
        "<component><info url=\"http://x/old.swf\"/></component><keep a=\"&amp;\"/></template>";
};

TEST_F(Publish, EmbedPagesMovieProjectAndImage) {
    WriteFileMakingFolders(bed.ProgramFolder() + "editor/templates/sky.jpg", kJpeg);
    std::string project = kProject;
    project.insert(project.find('>'), " img=\"templates\\sky.jpg\"");
    bed.MovieAnswers({{"photoEditor", project}});
    EXPECT_EQ(Run({"1", "0", web}), "ok");

    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(Read("template.xml").c_str()));
    auto root = xml.child("template");
    EXPECT_STREQ(root.attribute("img").value(), "res/sky.jpg");
    EXPECT_STREQ(root.child("component").child("info").attribute("url").value(),
                 "res/template.swf");
    EXPECT_STREQ(root.child("keep").attribute("a").value(), "&");
    EXPECT_EQ(ReadStageSize(Read("banner.swf")), std::make_pair(300, 250));
    EXPECT_EQ(Read("res/template.swf"), "component movie");
    EXPECT_EQ(Read("res/sky.jpg"), kJpeg);
    EXPECT_EQ(Read("banner.html"), "embed main banner.swf 300 x 250");
    EXPECT_EQ(Read("fs_aux.html"), "embed aux banner.swf");
    EXPECT_FALSE(Exists("swfobject.js"));
    // The project is asked for once; then the folder is opened.
    ASSERT_EQ(bed.player.Calls().size(), 1u);
    EXPECT_EQ(bed.player.Calls()[0], BuildInvokeCall("GetProjectFileXmlDataVC", {"photoEditor"}));
    EXPECT_EQ(bed.shell.Opened(), std::vector<std::string>{web + "/banner/"});
}

TEST_F(Publish, ScriptPagesAndMovieOnlyModes) {
    bed.MovieAnswers({{"photoEditor", "<template demoHeight=\"600\"/>"}});
    EXPECT_EQ(Run({"1", "1", web, "ad.swf", "ad.html", "ad.xml"}), "ok");
    const std::string ad = web + "/ad/";
    EXPECT_EQ(ReadFileText(ad + "ad.html"), "swfObject main ad.swf 720 x 600");
    EXPECT_EQ(ReadFileText(ad + "fs_aux.html"), "swfObject aux ad.swf");
    EXPECT_EQ(ReadFileText(ad + "swfobject.js"), "// swfobject");
    EXPECT_EQ(ReadStageSize(ReadFileText(ad + "ad.swf")), std::make_pair(720, 600));
    EXPECT_TRUE(platform::FileExists(ad + "ad.xml"));

    for (const char* mode : {"2", "3"}) {
        const std::string name = std::string("m") + mode;
        EXPECT_EQ(Run({mode, "1", web, name + ".swf"}), "ok");
        const std::string out = web + "/" + name + "/";
        EXPECT_TRUE(platform::FileExists(out + name + ".swf"));
        EXPECT_TRUE(platform::FileExists(out + "res/template.swf"));
        EXPECT_FALSE(platform::PathExists(out + "banner.html"));
        EXPECT_FALSE(platform::PathExists(out + "fs_aux.html"));
        EXPECT_FALSE(platform::PathExists(out + "swfobject.js"));
    }
}

TEST_F(Publish, DefaultSizeMovieIsAnExactCopyAndProjectWithoutComponentStillPublishes) {
    bed.MovieAnswers({{"photoEditor", "<template demoWidth=\"720\"><other/></template>"}});
    EXPECT_EQ(Run({"1", "0", web}), "ok");
    EXPECT_EQ(Read("banner.swf"),
              ReadFileText(bed.ProgramFolder() + "editor/templateEditor/theme.swf"));
    EXPECT_EQ(Read("template.xml").find("url="), std::string::npos);
    EXPECT_FALSE(Exists("res/sky.jpg"));
}

TEST_F(Publish, OverwritePromptYesReplacesOurFilesAndKeepsOthers) {
    bed.MovieAnswers({{"photoEditor", kProject}});
    EXPECT_EQ(Run({"1", "0", web}), "ok");
    WriteFileText(web + "/banner/banner.html", "stale");
    WriteFileText(web + "/banner/mine.txt", "mine");
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(Run({"1", "0", web}), "ok");
    EXPECT_EQ(Read("banner.html"), "embed main banner.swf 300 x 250");
    EXPECT_EQ(Read("mine.txt"), "mine");
    // With No: "user cancel", and the project is not even asked for.
    bed.player.ClearCalls();
    bed.dialogs.AddAnswer("no");
    EXPECT_EQ(Run({"1", "0", web}), "user cancel");
    EXPECT_TRUE(bed.player.Calls().empty());
}

TEST_F(Publish, SettingsAreWrittenBeforeTheProjectIsFetched) {
    bed.settings.SWFFile = "Changed.swf";
    std::string storedDuringFetch;
    bed.onCall = [&](const std::string&, const std::vector<std::string>&) {
        CAppSettings stored;
        LoadAppSettings(stored);
        storedDuringFetch = stored.SWFFile;
    };
    bed.MovieAnswers({{"photoEditor", kProject}});
    EXPECT_EQ(Run({"2", "0", web}), "ok");
    EXPECT_EQ(storedDuringFetch, "Changed.swf");
}

TEST_F(Publish, ProjectUnavailableGivesNoContentAndLeavesTheEmptyFolder) {
    bed.MovieAnswers({});
    EXPECT_EQ(Run({"1", "0", web}), "no content");
    EXPECT_TRUE(platform::DirectoryExists(web + "/banner"));
    EXPECT_FALSE(Exists("banner.swf"));
    EXPECT_TRUE(bed.shell.Opened().empty());
}

TEST_F(Publish, PageThatCannotBeWrittenIsReportedAndNotOk) {
    bed.MovieAnswers({{"photoEditor", kProject}});
    // A folder stands where the page would go.
    MakeFolders(web + "/banner/banner.html");
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(Run({"1", "0", web}), "saveFailed");
    const auto& shown = bed.dialogs.History().back();
    EXPECT_EQ(shown.kind, "message");
    EXPECT_NE(shown.text.find(web + "/banner/banner.html"), std::string::npos) << shown.text;
    EXPECT_TRUE(bed.shell.Opened().empty());
}

TEST_F(Publish, ProjectThatDoesNotParseOrNestsTooDeepChangesNothing) {
    bed.MovieAnswers({{"photoEditor", kProject}});
    EXPECT_EQ(Run({"1", "0", web}), "ok");
    const std::string before = Read("template.xml") + Read("banner.swf") + Read("banner.html");

    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    for (int i = 0; i < 20000; ++i)
        deep += "</a>";
    const std::pair<std::string, std::string> cases[] = {
        {"<template demoWidth=\"100\"><not xml", "not a project file"},
        {"<template demoWidth=\"100\">" + deep + "</template>", "not a project file"},
        {"<banner demoWidth=\"100\"/>", "not a project file"}};
    for (const auto& [text, why] : cases) {
        bed.MovieAnswers({{"photoEditor", text}});
        bed.dialogs.AddAnswer("yes");
        EXPECT_EQ(Run({"1", "0", web}), "no content");
        EXPECT_NE(bed.dialogs.History().back().text.find(why), std::string::npos)
            << bed.dialogs.History().back().text;
        EXPECT_EQ(Read("template.xml") + Read("banner.swf") + Read("banner.html"), before);
    }
}

// A project someone else wrote, published into a folder that may hold traps: only pictures are
// copied, nothing is written outside the folder, and every failed file stops the run.
class PublishHostile : public Publish {
protected:
    // Publishes a project whose image is path; the custom template names the same image. As an
    // element, the picture is an image element's instead.
    std::string RunWithImage(const std::string& path, const std::string& folder = {},
                             bool asElement = false) {
        const std::string project =
            asElement ? "<template version=\"2\"><elements><image id=\"i\" src=\"" + path +
                            "\"/></elements></template>"
                      : "<template img=\"" + path + "\"/>";
        bed.MovieAnswers({{"photoEditor", project}, {"customTemplate", project}});
        return Run({"2", "0", folder.empty() ? web : folder});
    }
    std::string LastMessage() { return bed.dialogs.History().back().text; }
};

TEST_F(PublishHostile, OnlyOrdinaryPictureFilesAreCopied) {
    const std::string key = bed.Scratch("home/.ssh/id_rsa");
    WriteFileMakingFolders(key, "-----BEGIN OPENSSH PRIVATE KEY-----");
    ::chmod(key.c_str(), 0600);
    const std::string fifo = bed.Scratch("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = bed.Scratch("pictures.png");
    MakeFolders(folder);
    const std::string linkToProc = bed.Scratch("environ.png");
    ASSERT_EQ(::symlink("/proc/self/environ", linkToProc.c_str()), 0);
    const std::string htmlWithPngName = bed.Scratch("page.png");
    WriteFileText(htmlWithPngName, "<html><script>alert(1)</script></html>");

    const std::pair<std::string, std::string> cases[] = {
        {key, "not a PNG, JPEG or GIF"},
        {"../../../../../../../../etc/passwd", "not a PNG, JPEG or GIF"},
        {"/proc/self/environ", "system folder"},
        {linkToProc, "system folder"},
        {"/dev/zero", "system folder"},
        {fifo, "not a regular file"},
        {folder, "not a regular file"},
        {bed.Scratch("missing.png"), "No such file"},
        {htmlWithPngName, "not a PNG, JPEG or GIF"},
    };
    int run = 0;
    // The background's image and an image element's picture are refused alike.
    for (const bool asElement : {false, true})
        for (const auto& [image, why] : cases) {
            const std::string name = "r" + std::to_string(run++);
            EXPECT_EQ(RunWithImage(image, web + "/" + name, asElement), "saveFailed") << image;
            EXPECT_NE(LastMessage().find(why), std::string::npos) << LastMessage();
            EXPECT_NE(LastMessage().find(image), std::string::npos) << LastMessage();
            // The image is checked before anything is written.
            EXPECT_FALSE(platform::PathExists(web + "/" + name + "/banner.swf")) << image;
            EXPECT_FALSE(platform::PathExists(web + "/" + name + "/res")) << image;
        }
    EXPECT_TRUE(bed.shell.Opened().empty());
}

TEST_F(PublishHostile, ImageCopiesNeverTakeAPublishedNameOrAPageExtension) {
    const std::string art = bed.Scratch("art/");
    WriteFileMakingFolders(art + "template.swf", kPng);
    WriteFileMakingFolders(art + "x.html", GifOfSize(1, 1) + "<script>alert(1)</script>");
    WriteFileMakingFolders(art + "photo.JPEG", kJpeg);
    const std::pair<std::string, std::string> cases[] = {
        {art + "template.swf", "res/template.png"},
        {art + "x.html", "res/x.gif"},
        {art + "photo.JPEG", "res/photo.JPEG"},
    };
    for (const auto& [image, published] : cases) {
        bed.dialogs.AddAnswer("yes");
        EXPECT_EQ(RunWithImage(image), "ok") << image;
        EXPECT_NE(Read("template.xml").find("img=\"" + published + "\""), std::string::npos)
            << Read("template.xml");
        EXPECT_EQ(Read(published), ReadFileText(image));
        EXPECT_EQ(Read("res/template.swf"), "component movie");
    }
    EXPECT_FALSE(Exists("res/x.html"));
}

TEST_F(PublishHostile, RelativeImageIsFoundBesideTheProjectFirst) {
    const std::string projectFolder = bed.Scratch("projects/sale");
    WriteFileMakingFolders(projectFolder + "/beach.png", kPng);
    WriteFileMakingFolders(bed.ProgramFolder() + "editor/beach.png", kJpeg);
    const std::string gif = GifOfSize(2, 2);
    WriteFileMakingFolders(bed.ProgramFolder() + "editor/only-here.gif", gif);
    bed.host->OpenProject(projectFolder + "/sale.pbf");
    EXPECT_EQ(RunWithImage("beach.png"), "ok");
    EXPECT_EQ(Read("res/beach.png"), kPng);
    // Not beside the project: the program's editor folder, as before.
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(RunWithImage("only-here.gif"), "ok");
    EXPECT_EQ(Read("res/only-here.gif"), gif);
    // A new project (no path) looks only in the editor folder.
    bed.host->NewProject();
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(RunWithImage("beach.png"), "ok");
    EXPECT_EQ(Read("res/beach.jpg"), kJpeg); // a JPEG is published as one
}

TEST_F(PublishHostile, EveryFileThatCannotBeWrittenStopsTheRunAndSaysWhich) {
    WriteFileMakingFolders(bed.Scratch("art/sky.png"), kPng);
    // A folder where a file would go makes its replacement fail, for root as for anyone.
    const char* blocked[] = {"template.xml", "banner.swf", "res/template.swf", "res/sky.png"};
    for (const char* file : blocked) {
        const std::string out = web + "/banner/";
        std::system(("rm -rf '" + out + "'").c_str());
        MakeFolders(out + file);
        bed.dialogs.AddAnswer("yes");
        EXPECT_EQ(RunWithImage(bed.Scratch("art/sky.png")), "saveFailed") << file;
        EXPECT_EQ(bed.dialogs.History().back().kind, "message");
        EXPECT_NE(LastMessage().find(out + file), std::string::npos) << LastMessage();
        EXPECT_EQ(LastMessage().rfind("Publishing stopped:", 0), 0u) << LastMessage();
    }
    // A missing installed file is a failure too.
    ::unlink((bed.ProgramFolder() + "editor/templateEditor/res/template.swf").c_str());
    std::system(("rm -rf '" + web + "/banner'").c_str());
    EXPECT_EQ(RunWithImage(bed.Scratch("art/sky.png")), "saveFailed");
    EXPECT_NE(LastMessage().find("editor/templateEditor/res/template.swf"), std::string::npos);
    EXPECT_TRUE(bed.shell.Opened().empty());
}

TEST_F(PublishHostile, LinksInsideThePublishFolderAreNeverWrittenThrough) {
    WriteFileMakingFolders(bed.Scratch("art/sky.png"), kPng);
    const std::string elsewhere = bed.Scratch("elsewhere");
    MakeFolders(elsewhere);
    MakeFolders(web + "/banner");
    ASSERT_EQ(::symlink(elsewhere.c_str(), (web + "/banner/res").c_str()), 0);
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(RunWithImage(bed.Scratch("art/sky.png")), "saveFailed");
    EXPECT_NE(LastMessage().find(web + "/banner/res"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("link"), std::string::npos) << LastMessage();
    EXPECT_FALSE(platform::PathExists(elsewhere + "/template.swf"));
    EXPECT_FALSE(platform::PathExists(elsewhere + "/sky.png"));

    // The publish folder itself a link: refused too. A file that is a link is replaced by the
    // published file, and its target stays as it was.
    ::unlink((web + "/banner/res").c_str());
    ASSERT_EQ(::symlink(elsewhere.c_str(), (web + "/promo").c_str()), 0);
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(Run({"2", "0", web, "promo.swf"}), "saveFailed");
    EXPECT_FALSE(platform::PathExists(elsewhere + "/promo.swf"));
    WriteFileText(elsewhere + "/victim.swf", "victim");
    ::unlink((web + "/banner/banner.swf").c_str());
    ASSERT_EQ(::symlink((elsewhere + "/victim.swf").c_str(), (web + "/banner/banner.swf").c_str()),
              0);
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(RunWithImage(bed.Scratch("art/sky.png")), "ok");
    EXPECT_EQ(ReadFileText(elsewhere + "/victim.swf"), "victim");
    EXPECT_EQ(ReadStageSize(Read("banner.swf")), std::make_pair(720, 540));
}

// What is published beside the movie and the pages: the player, the HTML5 creative and the
// backup image, as the request or the stored settings choose; the choices are stored.
TEST_F(Publish, PlayerAndCreativeFollowTheChoicesAndAreStored) {
    const std::string pages = bed.ProgramFolder() + "editor/templateEditor/common/normal_screen/";
    WriteFileText(pages + "embed/index.htt",
                  "<ca:if x=\"$BundledPlayer\">[$BundledPlayer]</ca:if>");
    bed.MovieAnswers({{"photoEditor", kProject}});

    // Defaults: the player beside the pages, and the creative.
    EXPECT_EQ(Run({"1", "0", web}), "ok");
    EXPECT_EQ(Read("banner.html"), "[ruffle/ruffle.js]");
    EXPECT_EQ(Read("ruffle/core.wasm"), "wasm");
    EXPECT_NE(Read("html5/index.html").find("width=300,height=250"), std::string::npos);
    EXPECT_TRUE(Exists("banner_html5.zip"));
    EXPECT_TRUE(Exists("banner_backup.png"));

    // Chosen off by the request: no player script, no new player or creative files; stored.
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(Run({"1", "0", web, "ad.swf", "", "", "none", "no"}), "ok");
    EXPECT_EQ(ReadFileText(web + "/ad/banner.html"), "");
    EXPECT_FALSE(platform::PathExists(web + "/ad/ruffle"));
    EXPECT_FALSE(platform::PathExists(web + "/ad/ad_html5.zip"));
    CAppSettings stored;
    LoadAppSettings(stored);
    EXPECT_EQ(stored.PlayerMode, "none");
    EXPECT_EQ(stored.Html5Creative, 0u);

    // A request without the choices follows the stored settings; an unknown word does too.
    EXPECT_EQ(Run({"1", "0", web, "next.swf", "", "", "sometimes"}), "ok");
    EXPECT_FALSE(platform::PathExists(web + "/next/ruffle"));
    EXPECT_FALSE(platform::PathExists(web + "/next/html5"));

    // The SWF outputs left out: the creative and the project only; stored, and followed.
    EXPECT_EQ(Run({"1", "0", web, "lean.swf", "", "", "bundled", "yes", "no"}), "ok");
    for (const char* absent :
         {"lean.swf", "res/template.swf", "banner.html", "fs_aux.html", "ruffle"})
        EXPECT_FALSE(platform::PathExists(web + "/lean/" + absent)) << absent;
    EXPECT_TRUE(platform::PathExists(web + "/lean/lean_html5.zip"));
    LoadAppSettings(stored);
    EXPECT_EQ(stored.SwfOutputs, 0u);
    EXPECT_EQ(Run({"1", "0", web, "later.swf", "", "", "", "yes"}), "ok");
    EXPECT_FALSE(platform::PathExists(web + "/later/later.swf"));
    // Neither output: refused before anything is written.
    EXPECT_EQ(Run({"1", "0", web, "empty.swf", "", "", "", "no", "no"}), "saveFailed");
    EXPECT_FALSE(platform::PathExists(web + "/empty/template.xml"));
}

TEST_F(Publish, PreviewPublishesPrivatelyAndOpensTheCreativeAndThePage) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", bed.Scratch("run"));
    MakeFolders(bed.Scratch("run"));
    bed.settings.PlayerMode = "none";
    ASSERT_TRUE(SaveAppSettings(bed.settings));
    bed.MovieAnswers({{"photoEditor", kProject}, {"customTemplate", "<template/>"}});
    for (int run = 0; run < 2; ++run) { // the second replaces the first without a question
        bed.shell.ClearOpened();
        EXPECT_EQ(bed.player.Command("PreviewInBrowserVC"), "<string>ok</string>");
        const std::string folder = bed.Scratch("run") + "/pennoria-preview/preview/";
        EXPECT_TRUE(platform::FileExists(folder + "preview.swf"));
        EXPECT_TRUE(platform::FileExists(folder + "ruffle/ruffle.js"));
        EXPECT_EQ(bed.shell.Opened(),
                  (std::vector<std::string>{"file://" + folder + "html5/index.html",
                                            "file://" + folder + "preview.html"}));
    }
    EXPECT_TRUE(bed.dialogs.History().empty());
    // A desktop that takes neither page: each is named, to be opened by hand; still published.
    bed.shell.RefuseOpening();
    EXPECT_EQ(bed.player.Command("PreviewInBrowserVC"), "<string>ok</string>");
    const std::string folder = bed.Scratch("run") + "/pennoria-preview/preview/";
    ASSERT_EQ(bed.dialogs.History().size(), 2u);
    EXPECT_EQ(bed.dialogs.History()[0].text,
              "No program could be started to show it (the desktop did not take it). Open it "
              "yourself, in a web browser or your file manager:\n\nfile://" +
                  folder + "html5/index.html");
    EXPECT_NE(bed.dialogs.History()[1].text.find("file://" + folder + "preview.html"),
              std::string::npos);
    // The user's choices stay as they were.
    EXPECT_EQ(bed.settings.PlayerMode, "none");
    CAppSettings stored;
    LoadAppSettings(stored);
    EXPECT_EQ(stored.PlayerMode, "none");
}

TEST_F(PublishHostile, StaleTemporariesOfAnInterruptedPublishAreRemoved) {
    MakeFolders(web + "/banner/res");
    const std::string stale[] = {"res/huge.png.pennoria-tmp-Ab3dE9",
                                 "banner.swf.pennoria-tmp-xxxxxx"};
    const std::string kept[] = {"notes.pennoria-tmp-toolong1", "res/mine.png",
                                ".pennoria-tmp-abcdef"};
    for (const std::string& name : stale)
        WriteFileText(web + "/banner/" + name, "debris");
    for (const std::string& name : kept)
        WriteFileText(web + "/banner/" + name, "mine");
    bed.MovieAnswers({{"photoEditor", kProject}});
    bed.dialogs.AddAnswer("yes");
    EXPECT_EQ(Run({"2", "0", web}), "ok");
    for (const std::string& name : stale)
        EXPECT_FALSE(Exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(Read(name), "mine") << name;
}

TEST_F(PublishHostile, BannerSizeIsClampedOnceForTheMovieAndThePages) {
    const std::pair<std::string, std::pair<int, int>> cases[] = {
        {"demoWidth=\"2147483647\" demoHeight=\"-2147483648\"", {8191, 1}},
        {"demoWidth=\"0\" demoHeight=\"99999999999999\"", {1, 8191}},
        {"demoWidth=\" +300px\" demoHeight=\"abc\"", {300, 540}},
    };
    for (const auto& [attributes, size] : cases) {
        bed.MovieAnswers({{"photoEditor", "<template " + attributes + "/>"}});
        bed.dialogs.AddAnswer("yes");
        EXPECT_EQ(Run({"1", "0", web}), "ok");
        EXPECT_EQ(ReadStageSize(Read("banner.swf")), size) << attributes;
        EXPECT_EQ(Read("banner.html"), "embed main banner.swf " + std::to_string(size.first) +
                                           " x " + std::to_string(size.second));
    }
}
