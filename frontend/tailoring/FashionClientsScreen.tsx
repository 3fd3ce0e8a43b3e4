import { useState } from 'react';
import { ChevronRight, Search } from 'lucide-react';
import { FashionOfflineBanner } from './FashionOfflineBanner';
import { recordId, type FashionClient } from './fashionTypes';
import { useFashionList } from './loadFashionList';
import { measurementTiles } from './measurementTiles';
import { TailoringApi } from './TailoringApi';
import { useClientMeasurement } from './useClientMeasurement';
import './tailoring.css';

export const CLIENTS_OFFLINE_TEXT = 'Offline — showing cached client directory and measurements.';

/** Tailoring clients and the body measurements of the one chosen (page keys fashion_customers and fashion_measurements). */
export function FashionClientsScreen() {
  const [search, setSearch] = useState('');
  const [chosen, setChosen] = useState<FashionClient | null>(null);
  const clients = useFashionList<FashionClient>('fashion_customers', search, () => TailoringApi.getCustomers({ search }));
  const { measurement, loading, load } = useClientMeasurement();

  function choose(client: FashionClient) {
    setChosen(client);
    void load(recordId(client));
  }

  let body;
  if (!chosen) body = <div className="fashion-note">Click any client on the left to inspect body measurements</div>;
  else if (loading) body = <div className="fashion-note">Loading measurements...</div>;
  else if (!measurement) body = <div className="fashion-note">No body measurements recorded for this client</div>;
  else
    body = (
      <div className="fashion-tiles">
        {measurementTiles(measurement).map((tile, index) => (
          <div key={index} className="fashion-tile" data-testid="measurement-tile">
            <span>{tile.label}</span>
            <strong>{tile.value} in</strong>
          </div>
        ))}
      </div>
    );

  return (
    <div className="page fashion-page">
      <FashionOfflineBanner show={clients.offline} text={CLIENTS_OFFLINE_TEXT} />
      <div className="fashion-clients">
        <section>
          <h1 className="page-title">Fashion Clients</h1>
          <label className="fashion-search">
            <Search size={16} aria-hidden="true" />
            <input className="input" placeholder="Search customers..." value={search} onChange={(event) => setSearch(event.target.value)} />
          </label>
          {clients.loading ? (
            <div className="fashion-note">Loading clients...</div>
          ) : clients.list.length === 0 ? (
            <div className="fashion-note">No clients found</div>
          ) : (
            <ul className="fashion-client-list">
              {clients.list.map((client) => {
                const id = recordId(client);
                const on = chosen !== null && recordId(chosen) === id;
                return (
                  <li key={id}>
                    <button
                      type="button"
                      className={`fashion-client${on ? ' fashion-client-on' : ''}`}
                      aria-pressed={on}
                      onClick={() => choose(client)}
                    >
                      <span className="fashion-client-text">
                        <strong>{client.name}</strong>
                        <small>{client.phone || client.email || ''}</small>
                      </span>
                      <ChevronRight size={16} aria-hidden="true" />
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
        </section>
        <section className="fashion-terminal">
          <h2 className="panel-title">{chosen ? `Body Measurements — ${chosen.name}` : 'Select a Client to View Measurements'}</h2>
          {body}
        </section>
      </div>
    </div>
  );
}
