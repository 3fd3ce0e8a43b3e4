import { useEffect, useRef, useState } from 'react';
import { Search } from 'lucide-react';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { IconByName } from '../workspace/IconByName';
import { filterCommands, type PaletteCommand } from './paletteCommands';

/** Ctrl+K / Cmd+K opens the palette and Escape closes it, for as long as this is mounted. */
export function usePaletteKeys() {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { openCommandPalette, closeCommandPalette } = useWorkspaceStore.getState();
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'k') {
        event.preventDefault();
        openCommandPalette();
      } else if (event.key === 'Escape') {
        closeCommandPalette();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}

export function CommandPalette() {
  usePaletteKeys();
  const show = useWorkspaceStore((s) => s.showCommandPalette);
  if (!show) return null;
  // Mounted afresh on every opening, so query and selection start over.
  return <PaletteBody />;
}

function PaletteBody() {
  const openTab = useWorkspaceStore((s) => s.openTab);
  const close = useWorkspaceStore((s) => s.closeCommandPalette);
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const results = filterCommands(query);

  useEffect(() => input.current?.focus(), []);

  const runCommand = (command: PaletteCommand | undefined) => {
    if (!command) return;
    openTab(command.page);
    close();
  };

  const onKeyDown = (event: React.KeyboardEvent) => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      setSelected((i) => Math.min(i + 1, Math.max(results.length - 1, 0)));
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      setSelected((i) => Math.max(i - 1, 0));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      runCommand(results[selected]);
    }
  };

  return (
    <div className="overlay-dim palette-layer" data-testid="palette-layer" onClick={(e) => e.target === e.currentTarget && close()}>
      <div className="command-palette" role="dialog" aria-label="Command palette">
        <div className="palette-input">
          <Search size={16} aria-hidden="true" />
          <input
            ref={input}
            value={query}
            placeholder="Type a command or search..."
            aria-label="Command"
            onChange={(e) => {
              setQuery(e.target.value);
              setSelected(0);
            }}
            onKeyDown={onKeyDown}
          />
        </div>
        <ul className="palette-results" role="listbox">
          {results.length === 0 && <li className="palette-empty">No results found</li>}
          {results.map((c, i) => (
            <li
              key={c.id}
              role="option"
              aria-selected={i === selected}
              className={`palette-row${i === selected ? ' selected' : ''}`}
              onMouseEnter={() => setSelected(i)}
              onClick={() => runCommand(c)}
            >
              <IconByName name={c.icon} size={16} />
              <span className="palette-label">{c.label}</span>
              {c.shortcut && <kbd>{c.shortcut}</kbd>}
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
