// audit.js PAGE: axe-core's checks on the report page as Debian's Chromium
// shows it, in the light scheme, the dark one and for print. Prints each
// violation; exits 1 when there is any.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

async function main() {
  const page = path.resolve(process.argv[2]);
  const chromium = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  // Puppeteer passes --no-sandbox itself only where asked: as root, Chromium
  // will not start without it.
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  let violations = 0;
  try {
    for (const mode of ["light", "dark", "print"]) {
      const tab = await browser.newPage();
      // The page's policy forbids every script; axe is the audit's own.
      await tab.setBypassCSP(true);
      await tab.emulateMediaFeatures([
        { name: "prefers-color-scheme", value: mode === "dark" ? "dark" : "light" }]);
      await tab.emulateMediaType(mode === "print" ? "print" : "screen");
      await tab.goto("file://" + page, { waitUntil: "load" });
      await tab.addScriptTag({ content: axeSource });
      const result = await tab.evaluate(async () => await window.axe.run(document));
      for (const v of result.violations) {
        violations++;
        console.log(`${mode}: ${v.id} (${v.impact}): ${v.help} - ${v.nodes.length} element(s)`);
      }
      console.log(`${mode}: ${result.passes.length} rules passed, ${result.violations.length} violated`);
      await tab.close();
    }
  } finally {
    await browser.close();
  }
  process.exit(violations === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(2);
});
