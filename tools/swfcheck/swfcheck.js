// Draws SWF files in an independent player for the tests. It starts one
// headless browser, serves the player and the movies from a loopback HTTP
// server of its own, and answers one request per input line (JSON):
//   {"file": "/abs/movie.swf", "out": "/abs/shot.png", "width": 640,
//    "height": 480, "renderer": "canvas" | "wgpu-webgl", "frames": 5,
//    "settle": 0}
// ("frames": animation frames drawn after the load; "settle": milliseconds
// more, for movies slower than the display), or, for a page that embeds the
// player itself (the program's own preview page, served by the program):
//   {"page": "http://127.0.0.1:port/...", "out": "/abs/shot.png",
//    "width": 640, "height": 480, "frames": 5}
// where the shot is the whole viewport once the page's player has loaded.
// with one line {"ok": true} or {"ok": false, "error": "..."}. The shot is a
// PNG of the player's stage at one pixel per stage pixel. End of input ends
// the browser and the server.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const readline = require("readline");

const kTimeoutMs = 60000;
const here = __dirname;
const ruffleDir = path.join(here, "node_modules", "@ruffle-rs", "ruffle");

function findBrowser() {
  const candidates = [process.env.SWFCHECK_BROWSER, "/usr/bin/chromium", "/usr/bin/chromium-browser"];
  return candidates.find((p) => p && fs.existsSync(p));
}

const kTypes = { ".js": "text/javascript", ".wasm": "application/wasm", ".html": "text/html", ".map": "application/json" };

// Only the player's files, the page and the movies of the current requests.
function startServer(movies) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let file = null;
    if (url.pathname === "/page.html") {
      file = path.join(here, "page.html");
    } else if (url.pathname.startsWith("/ruffle/")) {
      const name = path.basename(url.pathname);
      if (/^[A-Za-z0-9_.-]+$/.test(name))
        file = path.join(ruffleDir, name);
    } else if (url.pathname.startsWith("/movie/")) {
      file = movies.get(url.pathname.slice("/movie/".length)) || null;
    }
    if (!file || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const type = url.pathname.startsWith("/movie/") ? "application/x-shockwave-flash"
                                                     : kTypes[path.extname(file)] || "application/octet-stream";
    res.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Only loopback pages: the driver is for the program's own preview.
async function shootPage(page, request) {
  const url = new URL(request.page);
  if (url.protocol !== "http:" || url.hostname !== "127.0.0.1")
    return { ok: false, error: "only pages served on 127.0.0.1 are drawn" };
  const width = Math.max(1, Math.round(request.width || 640));
  const height = Math.max(1, Math.round(request.height || 480));
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(url.href, { timeout: kTimeoutMs });
  // Loaded (readyState 2), or the page's own message that there is no player.
  const state = await page.waitForFunction(() => {
    const missing = document.getElementById("missing");
    if (missing && getComputedStyle(missing).display !== "none")
      return "missing";
    const element = document.querySelector("ruffle-player, ruffle-object, ruffle-embed");
    if (!element)
      return false;
    const api = typeof element.ruffle === "function" ? element.ruffle() : element;
    return api.readyState === 2 ? "loaded" : false;
  }, { timeout: kTimeoutMs, polling: 50 });
  if ((await state.jsonValue()) !== "loaded")
    return { ok: false, error: "the page says no SWF player is installed" };
  const frames = Math.max(1, request.frames || 5);
  await page.evaluate(async (n) => {
    for (let i = 0; i < n; ++i)
      await new Promise((resolve) => requestAnimationFrame(() => resolve()));
  }, frames);
  await page.screenshot({ path: request.out, clip: { x: 0, y: 0, width, height } });
  return { ok: true };
}

async function main() {
  let puppeteer;
  try {
    puppeteer = require("puppeteer-core");
  } catch (e) {
    process.stdout.write(JSON.stringify({ ok: false, fatal: true, error: "puppeteer-core is not installed" }) + "\n");
    return 2;
  }
  const browserPath = findBrowser();
  if (!browserPath || !fs.existsSync(path.join(ruffleDir, "ruffle.js"))) {
    process.stdout.write(JSON.stringify({ ok: false, fatal: true, error: "no browser or no player" }) + "\n");
    return 2;
  }
  const movies = new Map();
  const server = await startServer(movies);
  const port = server.address().port;
  const browser = await puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    protocolTimeout: kTimeoutMs,
    timeout: kTimeoutMs,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required", "--mute-audio",
           "--no-first-run", "--no-default-browser-check", "--force-color-profile=srgb"],
  });
  process.stdout.write(JSON.stringify({ ok: true, ready: true }) + "\n");

  let counter = 0;
  const lines = readline.createInterface({ input: process.stdin });
  for await (const line of lines) {
    if (!line.trim())
      continue;
    let answer;
    let page = null;
    try {
      const request = JSON.parse(line);
      if (request.page) {
        page = await browser.newPage();
        answer = await shootPage(page, request);
        await page.close().catch(() => {});
        page = null;
        process.stdout.write(JSON.stringify(answer) + "\n");
        continue;
      }
      const token = String(++counter) + ".swf";
      movies.set(token, path.resolve(request.file));
      const width = Math.max(1, Math.round(request.width || 640));
      const height = Math.max(1, Math.round(request.height || 480));
      page = await browser.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      const query = new URLSearchParams({ movie: "/movie/" + token, w: width, h: height,
                                          renderer: request.renderer || "canvas",
                                          frames: String(request.frames || 5),
                                          settle: String(request.settle || 0) });
      await page.goto(`http://127.0.0.1:${port}/page.html?${query}`, { timeout: kTimeoutMs });
      await page.waitForFunction("window.__swfcheck && window.__swfcheck.ready", { timeout: kTimeoutMs });
      const state = await page.evaluate(() => window.__swfcheck);
      if (state.error) {
        answer = { ok: false, error: state.error };
      } else {
        await page.screenshot({ path: request.out, clip: { x: 0, y: 0, width, height } });
        answer = { ok: true };
      }
      movies.delete(token);
    } catch (e) {
      answer = { ok: false, error: String(e && e.message ? e.message : e) };
    }
    if (page)
      await page.close().catch(() => {});
    process.stdout.write(JSON.stringify(answer) + "\n");
  }
  await browser.close();
  server.close();
  return 0;
}

main().then((code) => process.exit(code), (e) => {
  process.stdout.write(JSON.stringify({ ok: false, fatal: true, error: String(e && e.message ? e.message : e) }) + "\n");
  process.exit(2);
});
