// A small static server for the browser build: the right types for .wasm and friends,
// compressed answers when the browser takes them, nothing outside the folder.
//   node serve.mjs FOLDER PORT HOST   (prints the addresses it serves on, then one line per
//                                      listening port for scripts: "listening PORT")
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { networkInterfaces } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const [folderArg, portArg = "8080", host = "0.0.0.0"] = process.argv.slice(2);
if (!folderArg) {
  console.error("usage: node serve.mjs FOLDER [PORT] [HOST]");
  process.exit(2);
}
const root = resolve(folderArg);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
const cache = new Map();

async function answer(request, response) {
  const url = new URL(request.url, "http://localhost");
  let path = decodeURIComponent(url.pathname);
  if (path.endsWith("/")) path += "index.html";
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403).end();
    return;
  }
  try {
    const info = await stat(file);
    if (!info.isFile()) throw new Error("not a file");
    let body = cache.get(file);
    if (!body || body.mtime !== info.mtimeMs) {
      const raw = await readFile(file);
      body = { mtime: info.mtimeMs, raw, gzip: gzipSync(raw, { level: 9 }) };
      cache.set(file, body);
    }
    const headers = {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      "Vary": "Accept-Encoding",
    };
    const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] || "");
    if (gzip) headers["Content-Encoding"] = "gzip";
    const data = gzip ? body.gzip : body.raw;
    headers["Content-Length"] = data.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : data);
  } catch {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
  }
}

const server = createServer((request, response) => {
  answer(request, response).catch(() => response.writeHead(500).end());
});
server.listen(Number(portArg), host, () => {
  const port = server.address().port;
  const addresses = host === "0.0.0.0"
    ? Object.values(networkInterfaces()).flat().filter((a) => a && a.family === "IPv4").map((a) => a.address)
    : [host];
  for (const a of addresses) console.log(`serving ${root} on http://${a}:${port}/`);
  console.log(`listening ${port}`);
});
